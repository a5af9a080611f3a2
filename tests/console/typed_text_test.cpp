/*
 * Runs TypedTextToCp437 over a table of typed byte strings and compares the whole result, byte for
 * byte, with the expected text. Each row becomes a test of its own, so one failing conversion does
 * not hide the others. The rows cover letters kept, letters reduced to plain ones, signs spelt out
 * and input dropped without a trace.
 */
#include "console/typed_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/case_name.h"

namespace devuva {
namespace {

// Typed bytes in a character set and the code page 437 text they give. The
// test program never sets a locale of its own, so the conversion runs with
// the user's locale at "C", where glibc alone would turn "ř" into "?".
struct TypedCase {
    const char* name;
    // Rows name a set only when their bytes are not meant as UTF-8; designated initializers must
    // keep this field order.
    const char* codeset = "UTF-8";
    std::string typed;
    std::string cp437;
    // GoogleTest finds this by argument-dependent lookup and prints the name instead of the
    // struct's bytes.
    friend void PrintTo(const TypedCase& c, std::ostream* os) { *os << c.name; }
};

class TypedText : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedText, EntersAsItsCodePage437Form) {
    const TypedCase& c = GetParam();
    EXPECT_EQ(TypedTextToCp437(c.typed, c.codeset), c.cp437);
}

// Some literals are split because a hex escape takes in every hex digit after it: "\xffa" would be
// one escape. In that row 0xc3 lacks its continuation byte, ed a0 80 encodes a surrogate and e2 82
// is cut short, leaving "abc".
INSTANTIATE_TEST_SUITE_P(
    Cases, TypedText,
    testing::Values(
        TypedCase{.name = "CzechPangram",
                  .typed = "P\u0159\u00edli\u0161 \u017elu\u0165ou\u010dk\u00fd",
                  .cp437 = "Pr\xa1lis zlutoucky"},
        TypedCase{.name = "LettersOfTheCodePageStay",
                  .typed = "\u00e9\u00e4\u00ed\u00df\u00c7\u00bd",
                  .cp437 = "\x82\x84\xa1\xe1\x80\xab"},
        TypedCase{.name = "EuroIsThreeCharacters", .typed = "5\u20ac", .cp437 = "5EUR"},
        TypedCase{.name = "EllipsisIsThreeDots", .typed = "a\u2026", .cp437 = "a..."},
        TypedCase{.name = "WithoutAnyFormDroppedTypedQuestionMarkStays",
                  .typed = "\u65e5\u672c?",
                  .cp437 = "?"},
        TypedCase{.name = "CombiningAccentDropped", .typed = "e\u0301", .cp437 = "e"},
        TypedCase{
            .name = "GlyphsOfControlCodesDropped", .typed = "\u263a\u266a\u2302x", .cp437 = "x"},
        TypedCase{.name = "ControlCodesDropped", .typed = "a\tb\x1b[A\r\x7f", .cp437 = "ab[A"},
        TypedCase{.name = "BytesThatDoNotDecodeDropped",
                  .typed = "\xff"
                           "a\xc3"
                           "b\xed\xa0\x80"
                           "c\xe2\x82",
                  .cp437 = "abc"},
        TypedCase{.name = "Latin2", .codeset = "ISO-8859-2", .typed = "\xf8\xe9", .cp437 = "r\x82"},
        TypedCase{.name = "AsciiLocaleDropsHighBytes",
                  .codeset = "ANSI_X3.4-1968",
                  .typed = "\xc5\x99x",
                  .cp437 = "x"},
        TypedCase{.name = "UnknownCharacterSetKeepsAscii",
                  .codeset = "NO-SUCH-SET",
                  .typed = "\xc5\x99x",
                  .cp437 = "x"}),
    testing_support::CaseName());

}  // namespace
}  // namespace devuva
