/*
 * Checks the code page 437 conversions against each other: code to Unicode glyph, code to ASCII
 * look-alike, and Unicode back to code. A few fixed pairs anchor the tables, and loops over the
 * codes check the general rules.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace devuva {
namespace {

TEST(Cp437, GlyphsOfAFewCodes) {
    EXPECT_EQ(Cp437Glyph(0x00), U' ');
    EXPECT_EQ(Cp437Glyph(0x01), U'\u263A');  // ☺
    EXPECT_EQ(Cp437Glyph(0x0D), U'\u266A');  // ♪
    EXPECT_EQ(Cp437Glyph(0x41), U'A');
    EXPECT_EQ(Cp437Glyph(0x7F), U'\u2302');  // ⌂
    EXPECT_EQ(Cp437Glyph(0x82), U'\u00E9');  // é
    EXPECT_EQ(Cp437Glyph(0xB3), U'\u2502');  // │
    EXPECT_EQ(Cp437Glyph(0xCD), U'\u2550');  // ═
    EXPECT_EQ(Cp437Glyph(0xDB), U'\u2588');  // █
    EXPECT_EQ(Cp437Glyph(0xE1), U'\u00DF');  // ß
    EXPECT_EQ(Cp437Glyph(0xFE), U'\u25A0');  // ■
    EXPECT_EQ(Cp437Glyph(0xFF), U' ');
}

TEST(Cp437, NoCodeShowsAsAControlCharacter) {
    // An int counter, since a uint8_t would wrap from 255 to 0 and never end the loop.
    for (int code = 0; code < 256; ++code) {
        const char32_t glyph = Cp437Glyph(static_cast<uint8_t>(code));
        // Shuts out the control ranges 0x00-0x1F and 0x80-0x9F as well as 0x7F.
        EXPECT_TRUE(glyph >= 0x20 && glyph != 0x7F && !(glyph >= 0x80 && glyph < 0xA0))
            << "code " << code;
        const char ascii = Cp437Ascii(static_cast<uint8_t>(code));
        EXPECT_TRUE(ascii >= 32 && ascii <= 126) << "code " << code;
        if (code >= 32 && code <= 126) {
            EXPECT_EQ(ascii, code);
        }
    }
    EXPECT_EQ(Cp437Ascii(0xFE), '#');
    EXPECT_EQ(Cp437Ascii(0xC4), '-');
    EXPECT_EQ(Cp437Ascii(0x82), 'e');
}

TEST(Cp437, EveryGlyphLeadsBackToItsCode) {
    // Codes 0 and 255 are left out because both show as a space, which leads back to 32; 255 is
    // reached from the no-break space instead.
    for (int code = 1; code < 255; ++code)
        EXPECT_EQ(Cp437FromUnicode(Cp437Glyph(static_cast<uint8_t>(code))), code)
            << "code " << code;
    EXPECT_EQ(Cp437FromUnicode(U' '), 32);
    EXPECT_EQ(Cp437FromUnicode(U'\u00A0'), 255);
    EXPECT_EQ(Cp437FromUnicode(U'\u20AC'), std::nullopt);  // €
    EXPECT_EQ(Cp437FromUnicode(U'\U0001F600'), std::nullopt);
    EXPECT_EQ(Cp437FromUnicode(U'\uFFFF'), std::nullopt);
    EXPECT_EQ(Cp437FromUnicode(0), std::nullopt);
}

}  // namespace
}  // namespace devuva
