// The frame writer against the terminfo entries of real terminal types: what
// a frame sends, byte for byte, built from the same entry's strings.
#include "terminal/frame_writer.h"

#include "terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace devuva {
namespace {

std::string Cap(const char* name) {
    const char* text = terminfo::String(name);
    return text == nullptr ? "" : text;
}
std::string Cap(const char* name, int first, int second = 0) {
    return terminfo::Format(terminfo::String(name), first, second);
}
std::string Cup(int column, int row) {
    return Cap("cup", row - 1, column - 1);
}
std::string Setaf(int colour) {
    return Cap("setaf", colour);
}
std::string Setab(int colour) {
    return Cap("setab", colour);
}

// A frame writer on TERM's entry at 80x25; the entry stays in force for the
// strings the tests expect.
class WriterOn {
  public:
    explicit WriterOn(const char* term, bool utf8 = true)
        : caps_(LoadCapabilities(term, -1, utf8)), writer_(caps_, {80, 25}) {
        if (terminfo::Load(term, -1) != terminfo::Loaded::kYes) std::abort();
    }
    ~WriterOn() { terminfo::Release(); }
    WriterOn(const WriterOn&) = delete;
    WriterOn& operator=(const WriterOn&) = delete;

    std::string Frame(const Screen& screen, bool cursorVisible) {
        return std::string(writer_.Frame(screen, cursorVisible));
    }
    FrameWriter* operator->() { return &writer_; }

  private:
    TerminalCapabilities caps_;
    FrameWriter writer_;
};

void PutAt(Screen& screen, int column, int row, uint8_t colour, const char* text) {
    screen.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    screen.SetTextColour(colour);
    for (const char* p = text; *p != '\0'; ++p)
        screen.Put(static_cast<uint8_t>(*p));
}

TEST(FrameWriter, SendsOnlyWhatChangedWithTheCheapestMoveAndColours) {
    WriterOn writer("xterm-256color");
    Screen screen;
    // Whole: reset, clear, then the blank screen as one erase in its colours.
    EXPECT_EQ(writer.Frame(screen, false), Cap("civis") + Cap("sgr0") + Cap("op") + Cap("clear") +
                                               Setaf(7) + Setab(0) + Cap("clear"));
    EXPECT_EQ(writer.Frame(screen, false), "") << "an unchanged frame sends nothing";

    PutAt(screen, 10, 5, 0x07, "A");
    EXPECT_EQ(writer.Frame(screen, false), Cup(10, 5) + "A");

    // Right behind it, only the foreground changes: no move, setaf alone.
    PutAt(screen, 11, 5, 0x0E, "B");
    EXPECT_EQ(writer.Frame(screen, false), Setaf(11) + "B");

    // Back along the row; one unchanged cell in the same colour between is
    // sent again, not moved over.
    PutAt(screen, 10, 5, 0x0E, "CBD");
    EXPECT_EQ(writer.Frame(screen, false), Cap("cub", 2) + "CBD");

    // A long gap is a move along the row; a code page 437 glyph is UTF-8.
    screen.MoveCursor(40, 5);
    screen.Put(0xFE);
    EXPECT_EQ(writer.Frame(screen, false), Cap("hpa", 39) + "\u25A0");

    // The cursor shown goes to its place, the next frame sends nothing more.
    screen.MoveCursor(1, 1);
    EXPECT_EQ(writer.Frame(screen, true), Cap("home") + Cap("cnorm"));
    EXPECT_EQ(writer.Frame(screen, true), "");

    // After a resume or a resize everything again, from a cleared terminal.
    writer->Invalidate();
    const std::string whole = writer.Frame(screen, false);
    EXPECT_EQ(whole.rfind(Cap("civis") + Cap("sgr0") + Cap("op") + Cap("clear"), 0), 0u) << whole;
    EXPECT_NE(whole.find("CBD"), std::string::npos);
    EXPECT_NE(whole.find("\u25A0"), std::string::npos);
}

TEST(FrameWriter, EightColoursShowBrightAsBoldAndResetToLeaveIt) {
    WriterOn writer("screen");
    Screen screen;
    writer.Frame(screen, false);
    PutAt(screen, 1, 2, 0x0E, "Y");  // yellow: brown in bold
    EXPECT_EQ(writer.Frame(screen, false), Cup(1, 2) + Cap("bold") + Setaf(3) + "Y");
    PutAt(screen, 2, 2, 0x06, "y");  // brown: bold must go, by a reset
    EXPECT_EQ(writer.Frame(screen, false), Cap("sgr0") + Setaf(3) + Setab(0) + "y");
    EXPECT_EQ(writer->Release(), Cap("sgr0") + Cap("op") + Cap("cnorm"));
}

TEST(FrameWriter, OutsideUtf8CodesAreTheirAsciiLookAlikes) {
    WriterOn writer("xterm-256color", false);
    Screen screen;
    writer.Frame(screen, false);
    PutAt(screen, 1, 3, 0x07, "\x01\xFE");
    const std::string sent = writer.Frame(screen, false);
    ASSERT_EQ(sent.substr(0, Cup(1, 3).size()), Cup(1, 3));
    const std::string glyphs = sent.substr(Cup(1, 3).size());
    ASSERT_EQ(glyphs.size(), 2u);
    for (char c : glyphs)
        EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(c);
}

}  // namespace
}  // namespace devuva
