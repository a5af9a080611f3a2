// A text of at most 255 8-bit characters, held in place: the program's
// strings need no dynamic memory, and a zeroed one is the empty text.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace devuva {

struct ShortText {
    static constexpr std::size_t kCapacity = 255;

    uint8_t length = 0;
    char chars[kCapacity] = {};

    // Keeps the first 255 characters of text.
    void Assign(std::string_view text) {
        length = static_cast<uint8_t>(text.size() < kCapacity ? text.size() : kCapacity);
        std::memcpy(chars, text.data(), length);
    }
    std::string_view View() const { return {chars, length}; }
};

}  // namespace devuva
