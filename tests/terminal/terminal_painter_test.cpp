// The frame writer against the terminfo entries of real terminal types: what
// a frame sends, byte for byte, built from the same entry's strings.
#include "terminal/terminal_painter.h"

#include <curses.h>
#include <gtest/gtest.h>
#include <term.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>

namespace devuva {
namespace {

std::string Cap(const char* name) {
    const char* text = tigetstr(name);
    return text == nullptr || text == reinterpret_cast<char*>(-1) ? "" : text;
}
std::string Cup(int column, int row) {
    return tiparm(tigetstr("cup"), row - 1, column - 1);
}
std::string Setaf(int colour) {
    return tiparm(tigetstr("setaf"), colour);
}
std::string Setab(int colour) {
    return tiparm(tigetstr("setab"), colour);
}

// A painter on TERM's entry, writing to a file; Sent() is what the last
// calls wrote.
class PainterOn {
  public:
    explicit PainterOn(const char* term, bool utf8 = true) {
        // The size, as a file has none of its own.
        setenv("LINES", "25", 1);
        setenv("COLUMNS", "80", 1);
        out_ = std::tmpfile();
        int status = 0;
        if (out_ == nullptr || setupterm(term, fileno(out_), &status) != OK) std::abort();
        painter_.emplace(utf8, fileno(out_));
    }
    ~PainterOn() {
        painter_.reset();
        del_curterm(cur_term);
        std::fclose(out_);
    }
    TerminalPainter& operator*() { return *painter_; }
    TerminalPainter* operator->() { return &*painter_; }
    std::string Sent() {
        const off_t end = lseek(fileno(out_), 0, SEEK_CUR);
        std::string text(static_cast<std::size_t>(end - read_), '\0');
        if (pread(fileno(out_), text.data(), text.size(), read_) !=
            static_cast<ssize_t>(text.size()))
            std::abort();
        read_ = end;
        return text;
    }

  private:
    FILE* out_ = nullptr;
    off_t read_ = 0;
    std::optional<TerminalPainter> painter_;
};

void PutAt(Screen& screen, int column, int row, uint8_t attr, const char* text) {
    screen.MoveCursor(static_cast<uint8_t>(column), static_cast<uint8_t>(row));
    screen.SetAttr(attr);
    for (const char* p = text; *p != '\0'; ++p)
        screen.Put(static_cast<uint8_t>(*p));
}

TEST(TerminalPainter, SendsOnlyWhatChangedWithTheCheapestMoveAndColours) {
    PainterOn painter("xterm-256color");
    Screen screen;
    painter->Paint(screen, false);
    // Whole: reset, clear, then the blank screen as one erase in its colours.
    EXPECT_EQ(painter.Sent(), Cap("civis") + Cap("sgr0") + Cap("op") + Cap("clear") + Setaf(7) +
                                  Setab(0) + Cap("clear"));
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), "") << "an unchanged frame sends nothing";

    PutAt(screen, 10, 5, 0x07, "A");
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), Cup(10, 5) + "A");

    // Right behind it, only the foreground changes: no move, setaf alone.
    PutAt(screen, 11, 5, 0x0E, "B");
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), Setaf(11) + "B");

    // Back along the row; one unchanged cell in the same colour between is
    // sent again, not moved over.
    PutAt(screen, 10, 5, 0x0E, "CBD");
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), tiparm(tigetstr("cub"), 2) + std::string("CBD"));

    // A long gap is a move along the row; a code page 437 glyph is UTF-8.
    screen.MoveCursor(40, 5);
    screen.Put(0xFE);
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), tiparm(tigetstr("hpa"), 39) + std::string("\u25A0"));

    // The cursor shown goes to its place, the next frame sends nothing more.
    screen.MoveCursor(1, 1);
    painter->Paint(screen, true);
    EXPECT_EQ(painter.Sent(), Cap("home") + Cap("cnorm"));
    painter->Paint(screen, true);
    EXPECT_EQ(painter.Sent(), "");

    // After a resume or a resize everything again, from a cleared terminal.
    painter->Invalidate();
    painter->Paint(screen, false);
    const std::string whole = painter.Sent();
    EXPECT_EQ(whole.rfind(Cap("civis") + Cap("sgr0") + Cap("op") + Cap("clear"), 0), 0u) << whole;
    EXPECT_NE(whole.find("CBD"), std::string::npos);
    EXPECT_NE(whole.find("\u25A0"), std::string::npos);
}

TEST(TerminalPainter, EightColoursShowBrightAsBoldAndResetToLeaveIt) {
    PainterOn painter("screen");
    Screen screen;
    painter->Paint(screen, false);
    painter.Sent();
    PutAt(screen, 1, 2, 0x0E, "Y");  // yellow: brown in bold
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), Cup(1, 2) + Cap("bold") + Setaf(3) + "Y");
    PutAt(screen, 2, 2, 0x06, "y");  // brown: bold must go, by a reset
    painter->Paint(screen, false);
    EXPECT_EQ(painter.Sent(), Cap("sgr0") + Setaf(3) + Setab(0) + "y");
    painter->Release();
    EXPECT_EQ(painter.Sent(), Cap("sgr0") + Cap("op") + Cap("cnorm"));
}

TEST(TerminalPainter, OutsideUtf8CodesAreTheirAsciiLookAlikes) {
    PainterOn painter("xterm-256color", false);
    Screen screen;
    painter->Paint(screen, false);
    painter.Sent();
    PutAt(screen, 1, 3, 0x07, "\x01\xFE");
    painter->Paint(screen, false);
    const std::string sent = painter.Sent();
    ASSERT_EQ(sent.substr(0, Cup(1, 3).size()), Cup(1, 3));
    const std::string glyphs = sent.substr(Cup(1, 3).size());
    ASSERT_EQ(glyphs.size(), 2u);
    for (char c : glyphs)
        EXPECT_TRUE(c >= 32 && c <= 126) << static_cast<int>(c);
}

}  // namespace
}  // namespace devuva
