// Bytes in a locale's character set (the name nl_langinfo(CODESET) gives),
// decoded a byte at a time into Unicode characters, as they come from a
// keyboard or stand in an argument. A byte that cannot begin or continue a
// character is dropped and decoding goes on with the next; a character set
// the C library does not know decodes ASCII alone.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace devuva {

class CodesetDecoder {
  public:
    // The longest byte sequence of one character that is waited for.
    static constexpr std::size_t kPendingCapacity = 8;
    using Characters = std::array<char32_t, kPendingCapacity>;

    explicit CodesetDecoder(const char* codeset);
    ~CodesetDecoder();
    CodesetDecoder(const CodesetDecoder&) = delete;
    CodesetDecoder& operator=(const CodesetDecoder&) = delete;

    // Takes one byte; returns how many characters it completed, put in out.
    std::size_t Feed(uint8_t byte, Characters& out);
    // True while the bytes of a character begun wait for the rest.
    bool Pending() const { return pendingCount_ > 0; }
    // Drops a character begun and not finished.
    void Reset();

  private:
    std::size_t Convert(Characters& out);
    bool Open();

    // The converter is opened for the first byte that is not ASCII: most
    // input never needs one, and an open converter holds pages of its own.
    std::array<char, 64> codeset_{};
    bool opened_ = false;
    void* converter_ = nullptr;  // an iconv_t; nullptr when the character set is unknown
    std::array<uint8_t, kPendingCapacity> pending_{};
    std::size_t pendingCount_ = 0;
};

}  // namespace devuva
