// What a typed character enters as in code page 437: its own code where the
// code page has its glyph; else the closest form the C library's
// transliteration knows ("ř" is "r", "€" is "EUR", three keys); else
// nothing. The glyphs of codes 1-31 and 127 (a smiley, an arrow, a house)
// enter as nothing too: they would arrive as control keys nobody typed.
// Transliteration is done under the C.UTF-8 locale, whose tables know the
// letters with accents, whatever the user's own locale is.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace devuva {

struct Cp437Form {
    // The longest transliteration the C library has is six characters.
    static constexpr std::size_t kCapacity = 8;

    std::array<uint8_t, kCapacity> codes{};
    std::size_t length = 0;

    const uint8_t* begin() const { return codes.data(); }
    const uint8_t* end() const { return codes.data() + length; }
};

// A printable ASCII character is itself; an ASCII control code has no form.
Cp437Form Cp437FormOf(char32_t character);

// Text in the character set `codeset` (nl_langinfo(CODESET)) as the message
// prompt would take it typed: bytes that do not decode and control codes are
// dropped, every other character enters as its form.
std::string TypedTextToCp437(std::string_view bytes, const char* codeset);

}  // namespace devuva
