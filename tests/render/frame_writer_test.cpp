// The frame writer against the terminfo entries of real terminal types: what
// a frame sends, byte for byte, built from the same entry's strings.
#include "render/frame_writer.h"

#include "terminal/load_capabilities.h"
#include "terminal/terminfo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <string_view>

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

// A cursor string with the column before the row, as some terminals of old
// take it: its cells' strings are no row's part followed by a column's.
constexpr char kColumnFirstCup[] = "column first";

TerminalString FillInColumnFirst(const char* pattern, int first, int second) {
    const std::string text =
        pattern == std::string_view(kColumnFirstCup)
            ? "\x1B&a" + std::to_string(second) + "c" + std::to_string(first) + "Y"
            : std::string(terminfo::Format(pattern, first, second));
    TerminalString seq;
    seq.len = static_cast<uint8_t>(text.copy(seq.text, sizeof seq.text));
    return seq;
}

TerminalCapabilities WithCupColumnFirst(TerminalCapabilities caps) {
    caps.cup = kColumnFirstCup;
    caps.fillIn = FillInColumnFirst;
    return caps;
}

TerminalCapabilities AsLoaded(TerminalCapabilities caps) {
    return caps;
}

// A frame writer on TERM's entry at 80x25; the entry stays in force for the
// strings the tests expect.
class WriterOn {
  public:
    explicit WriterOn(const char* term, bool utf8 = true, TerminalSize size = {80, 25},
                      TerminalCapabilities (*adjust)(TerminalCapabilities) = AsLoaded)
        : caps_(adjust(LoadCapabilities(term, -1, utf8))), writer_(caps_, size) {
        if (terminfo::Load(term, -1) != terminfo::Loaded::kYes) std::abort();
    }
    ~WriterOn() { terminfo::Release(); }
    WriterOn(const WriterOn&) = delete;
    WriterOn& operator=(const WriterOn&) = delete;

    std::string Frame(const Screen& screen, bool cursorVisible) {
        return std::string(writer_.Frame(screen, cursorVisible));
    }
    FrameWriter* operator->() { return &writer_; }
    const TerminalCapabilities& Capabilities() const { return caps_; }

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

TEST(ScreenPlacement, CentresTheScreenAndShowsRowsOneTo24OnTwentyFourRows) {
    struct Case {
        TerminalSize size;
        bool fits;
        int left, top, rows;
        ScreenSize screen = {};
    };
    const Case cases[] = {
        {.size = {80, 25}, .fits = true, .left = 0, .top = 0, .rows = 25},
        // A screen of the terminal's size fills it, up to 255 a side; a
        // terminal beyond that shows it in the middle.
        {.size = {132, 43}, .fits = true, .left = 0, .top = 0, .rows = 43, .screen = {132, 43}},
        {.size = {80, 24}, .fits = true, .left = 0, .top = 0, .rows = 24, .screen = {80, 24}},
        {.size = {300, 260}, .fits = true, .left = 22, .top = 2, .rows = 255, .screen = {255, 255}},
        // A screen kept while the terminal is too small for any.
        {.size = {200, 23}, .fits = false, .left = 0, .top = 0, .rows = 0, .screen = {80, 24}},
        {.size = {131, 43}, .fits = false, .left = 0, .top = 0, .rows = 0, .screen = {132, 43}},
        {.size = {80, 24}, .fits = true, .left = 0, .top = 0, .rows = 24},
        {.size = {100, 24}, .fits = true, .left = 10, .top = 0, .rows = 24},
        {.size = {120, 40}, .fits = true, .left = 20, .top = 7, .rows = 25},
        // An odd remainder goes right and down.
        {.size = {81, 26}, .fits = true, .left = 0, .top = 0, .rows = 25},
        {.size = {83, 28}, .fits = true, .left = 1, .top = 1, .rows = 25},
        {.size = {79, 25}, .fits = false, .left = 0, .top = 0, .rows = 0},
        {.size = {80, 23}, .fits = false, .left = 0, .top = 0, .rows = 0},
    };
    for (const Case& c : cases) {
        const ScreenPlacement place = PlaceScreen(c.size, c.screen);
        SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows));
        EXPECT_EQ(place.fits, c.fits);
        EXPECT_EQ(place.left, c.left);
        EXPECT_EQ(place.top, c.top);
        EXPECT_EQ(place.rows, c.rows);
    }
}

// Where the screen stands off the terminal's corner, every move is the
// screen's place plus the offset, and nothing goes outside it: a row that is
// not shown sends nothing, and the terminal's own colours stay around it.
TEST(FrameWriter, DrawsTheScreenWhereItIsPlaced) {
    struct Case {
        TerminalSize size;
        int column, row;  // where a letter goes on the screen
        bool shown;       // and whether the terminal gets it, at its own
        int onColumn, onRow;
    };
    const Case cases[] = {
        {.size = {120, 40}, .column = 1, .row = 1, .shown = true, .onColumn = 21, .onRow = 8},
        {.size = {120, 40}, .column = 40, .row = 13, .shown = true, .onColumn = 60, .onRow = 20},
        {.size = {80, 24}, .column = 10, .row = 24, .shown = true, .onColumn = 10, .onRow = 24},
        {.size = {80, 24}, .column = 10, .row = 25, .shown = false, .onColumn = 0, .onRow = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.columns) + "x" + std::to_string(c.size.rows) + " at " +
                     std::to_string(c.column) + "," + std::to_string(c.row));
        WriterOn writer("xterm-256color", true, c.size);
        Screen screen;
        const std::string start = Cap("civis") + Cap("sgr0") + Cap("op") + Cap("clear");
        const std::string whole = writer.Frame(screen, false);
        EXPECT_EQ(whole.rfind(start, 0), 0u);
        if (c.size.columns != 80) {
            // Blanks are written, not erased: an erase would reach past the screen.
            EXPECT_EQ(whole.find(Cap("el")), std::string::npos);
            EXPECT_EQ(whole.find(Cap("clear"), start.size()), std::string::npos);
        }
        PutAt(screen, c.column, c.row, 0x07, "A");
        const std::string want = c.shown ? Cup(c.onColumn, c.onRow) + "A" : "";
        EXPECT_EQ(writer.Frame(screen, false), want);
    }
}

// The cursor strings are made once as the screen takes its place, and kept
// as a row's part and a column's part where every cell's string is the two;
// either way each cell is reached by the template's own string for it, on
// the terminal's corner or off it, and again after a resize.
TEST(FrameWriter, EveryCellIsReachedByItsOwnCursorString) {
    struct Case {
        const char* name;
        const char* term;
        TerminalSize size;
        TerminalCapabilities (*adjust)(TerminalCapabilities);
        TerminalSize resized;
    };
    const Case cases[] = {
        {"xterm at 80x25", "xterm-256color", {80, 25}, AsLoaded, {80, 25}},
        {"xterm off the corner", "xterm-256color", {200, 60}, AsLoaded, {81, 24}},
        {"vt100, with padding", "vt100", {80, 25}, AsLoaded, {120, 30}},
        {"the column first", "xterm-256color", {80, 25}, WithCupColumnFirst, {200, 60}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriterOn writer(c.term, true, c.size, c.adjust);
        const TerminalCapabilities& caps = writer.Capabilities();
        for (const TerminalSize size : {c.size, c.resized}) {
            SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
            if (size.columns != c.size.columns || size.rows != c.size.rows) writer->Resize(size);
            const ScreenPlacement place = PlaceScreen(size);
            Screen screen;
            writer.Frame(screen, false);
            // Each a row apart from the cell before, so that only the cursor
            // string reaches it. Not the first cell, where the cursor may
            // stand already, nor the screen's last, where a letter scrolls it.
            int wrong = 0, sent = 0;
            for (int column = 1; column <= Screen::kColumns; ++column) {
                for (int row = 1; row <= place.rows; ++row) {
                    if ((column == 1 && row == 1) ||
                        (column == Screen::kColumns && row == Screen::kRows))
                        continue;
                    PutAt(screen, column, row, 0x07, "A");
                    const TerminalString move =
                        caps.Format(caps.cup, place.top + row - 1, place.left + column - 1);
                    const std::string frame = writer.Frame(screen, false);
                    const std::string want = std::string(move.View()) + "A";
                    ++sent;
                    if (frame != want && ++wrong <= 3)
                        ADD_FAILURE()
                            << column << "," << row << ": sent " << frame << " want " << want;
                }
            }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(sent, Screen::kColumns * place.rows - (place.rows == Screen::kRows ? 2 : 1));
        }
    }
}

TEST(FrameWriter, ATerminalTooSmallGetsTheNoticeOnce) {
    WriterOn writer("xterm-256color", true, {79, 30});
    Screen screen;
    EXPECT_EQ(writer.Frame(screen, false), Cap("civis") + Cap("sgr0") + Cap("op") + Cap("clear") +
                                               "devuva needs a terminal of at least 80x24");
    PutAt(screen, 1, 1, 0x07, "A");
    EXPECT_EQ(writer.Frame(screen, false), "");
    // Resized to 80x24, it draws the screen.
    writer->Resize({80, 24});
    EXPECT_NE(writer.Frame(screen, false).find("A"), std::string::npos);
}

TEST(FrameWriter, EightColoursShowBrightAsBoldAndResetToLeaveIt) {
    WriterOn writer("screen");
    Screen screen;
    writer.Frame(screen, false);
    PutAt(screen, 1, 2, 0x0E, "Y");  // yellow: brown in bold
    EXPECT_EQ(writer.Frame(screen, false), Cup(1, 2) + Cap("bold") + Setaf(3) + "Y");
    PutAt(screen, 2, 2, 0x06, "y");  // brown: bold must go, by a reset
    EXPECT_EQ(writer.Frame(screen, false), Cap("sgr0") + Setaf(3) + Setab(0) + "y");
    EXPECT_EQ(writer.Capabilities().GiveBack(),
              Cap("sgr0") + Cap("op") + Cap("cnorm") + Cap("clear") + Cap("rmcup"));
}

// Given back, a terminal with an alternate screen is cleared and leaves it;
// one without keeps the screen as the program left it, the cursor shown where
// what is written next goes: at the console's cursor (the screen's place
// added), or, where a line follows, at the start of a line on the terminal's
// own first column, below the console's cursor unless that starts a line.
TEST(FrameWriter, GivingBackClearsOnlyTheAlternateScreen) {
    struct Case {
        const char* term;
        TerminalSize size;
        int column, row;       // the console's cursor
        bool lineFollows;      // a report, or the line end after "^C"
        int onColumn = 0;      // the terminal's cell the cursor goes to; 0: the
        int onRow = 0;         // alternate screen cleared and left
        bool lineEnd = false;  // and a line end from there
    };
    const Case cases[] = {
        {"xterm-256color", {80, 25}, 30, 12, false},
        {"xterm-256color", {100, 31}, 30, 12, true},
        {"linux", {80, 25}, 30, 12, false, 30, 12},
        {"linux", {100, 30}, 30, 12, false, 40, 14},
        // After "^C": the row the console's line end went to.
        {"linux", {80, 25}, 1, 13, true, 1, 13},
        {"linux", {100, 31}, 1, 16, true, 1, 19},
        // A report in mid-row starts the row below, scrolling from the last.
        {"linux", {80, 25}, 38, 11, true, 1, 12},
        {"linux", {100, 31}, 38, 11, true, 1, 15},
        {"linux", {80, 25}, 38, 25, true, 1, 25, true},
        {"linux", {100, 31}, 38, 25, true, 1, 29},
        // Below the rows shown.
        {"linux", {80, 24}, 1, 25, true, 1, 24, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.size.columns) + "x" +
                     std::to_string(c.size.rows) + " at " + std::to_string(c.column) + "," +
                     std::to_string(c.row));
        WriterOn writer(c.term, true, c.size);
        Screen screen;
        PutAt(screen, 5, 3, 0x1E, "AB");
        writer.Frame(screen, false);
        // The cursor given counts, not the last frame's.
        const std::string given =
            writer.Capabilities().GiveBack(c.lineFollows ? writer->LineStartMove(c.column, c.row)
                                                         : writer->CursorMove(c.column, c.row));
        const std::string reset = Cap("sgr0") + Cap("op");
        const bool alternate = c.onColumn == 0;
        const std::string move =
            alternate ? "" : Cup(c.onColumn, c.onRow) + (c.lineEnd ? "\r\n" : "");
        EXPECT_EQ(given, alternate ? reset + Cap("cnorm") + Cap("clear") + Cap("rmcup")
                                   : reset + move + Cap("cnorm"));
        EXPECT_EQ(writer.Capabilities().enterScreen.empty(), !alternate);
    }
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
