// Terminals the program cannot draw on are refused with one line that names
// the terminal and what it lacks; the entry is let go again either way.
#include "terminal/load_capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "render/frame_writer.h"
#include "support/temp_dir.h"
#include "terminal/terminal_error.h"

namespace devuva {
namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(LoadCapabilities, RefusesATerminalThatCannotPlaceTheCursorOrClear) {
    // An xterm that cannot clear, compiled into a database of the test's own
    // in front of the system's.
    TempDir dir;
    WriteFile("noclear.src",
              "devuva-noclear|an xterm without clear,\n\tclear@, use=xterm-256color,\n");
    ASSERT_EQ(std::system("tic -o terminfo noclear.src"), 0);
    setenv("TERMINFO", (dir.path() / "terminfo").c_str(), 1);
    struct Case {
        const char* term;
        std::string refusal;  // empty: taken
    };
    const Case cases[] = {
        {.term = "xterm-256color", .refusal = ""},
        {.term = "dumb", .refusal = "terminal 'dumb' cannot place the cursor"},
        {.term = "devuva-noclear", .refusal = "terminal 'devuva-noclear' cannot clear the screen"},
        {.term = "no-such-terminal",
         .refusal = "unknown terminal type \"no-such-terminal\" (no terminfo entry)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        std::string refusal;
        try {
            const TerminalCapabilities caps = LoadCapabilities(c.term, -1, true);
            EXPECT_FALSE(caps.cup.empty());
        } catch (const TerminalError& error) {
            refusal = error.what();
        }
        EXPECT_EQ(refusal, c.refusal);
    }
    unsetenv("TERMINFO");
}

// Only what can be undone is set: a cursor that cannot be shown again is
// never hidden (the very visible cursor is not the normal one), and an
// alternate screen that cannot be left is never entered.
TEST(LoadCapabilities, SetsOnlyWhatItCanUndo) {
    TempDir dir;
    WriteFile("undo.src",
              "devuva-nocnorm|an xterm that cannot show the cursor again,\n"
              "\tcnorm@, use=xterm-256color,\n"
              "devuva-normcup|an xterm that cannot leave the alternate screen,\n"
              "\trmcup@, use=xterm-256color,\n");
    ASSERT_EQ(std::system("tic -o terminfo undo.src"), 0);
    setenv("TERMINFO", (dir.path() / "terminfo").c_str(), 1);
    const TerminalCapabilities xterm = LoadCapabilities("xterm-256color", -1, true);
    ASSERT_FALSE(xterm.civis.Empty());
    ASSERT_FALSE(xterm.enterScreen.empty());
    struct Case {
        const char* term;
        bool hides;      // the cursor, where a frame asks it
        bool alternate;  // the screen entered
    };
    const Case cases[] = {
        {.term = "xterm-256color", .hides = true, .alternate = true},
        {.term = "devuva-nocnorm", .hides = false, .alternate = true},
        {.term = "devuva-normcup", .hides = true, .alternate = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        const TerminalCapabilities caps = LoadCapabilities(c.term, -1, true);
        FrameWriter writer(caps, {80, 25});
        Screen screen;
        std::string sent(writer.Frame(screen, false));
        screen.MoveCursor(3, 4);
        sent += writer.Frame(screen, true);
        screen.MoveCursor(5, 6);
        sent += writer.Frame(screen, false);
        sent += caps.GiveBack(writer.CursorMove());
        EXPECT_EQ(sent.find(xterm.civis.View()) != std::string::npos, c.hides);
        EXPECT_EQ(caps.enterScreen.empty(), !c.alternate);
        EXPECT_EQ(caps.leaveScreen.empty(), !c.alternate);
    }
    unsetenv("TERMINFO");
}

// The installed entry is read whatever the user's own places hold: here an
// xterm-256color that cannot place the cursor, in each of them.
TEST(LoadCapabilities, InstalledEntryWhateverTheUsersOwnPlacesHold) {
    const TerminalCapabilities reference = LoadCapabilities("xterm-256color", -1, true);
    TempDir dir;
    WriteFile("stripped.src",
              "xterm-256color|an xterm that cannot place the cursor,\n"
              "\tclear=\\E[H\\E[2J,\n");
    // tic writes to ~/.terminfo where it cannot make the directory it is
    // given: that stays in the test's own directory too.
    ASSERT_EQ(std::system("mkdir home && export HOME=\"$PWD\" && tic -o terminfo stripped.src && "
                          "tic -o home/.terminfo stripped.src"),
              0);
    const char* home = std::getenv("HOME");
    const std::string savedHome = home != nullptr ? home : "";
    const std::string terminfo = (dir.path() / "terminfo").string();
    const std::string users = (dir.path() / "home").string();
    setenv("TERMINFO", terminfo.c_str(), 1);
    setenv("TERMINFO_DIRS", terminfo.c_str(), 1);
    setenv("HOME", users.c_str(), 1);

    std::string refusal;
    try {
        LoadCapabilities("xterm-256color", -1, true);
    } catch (const TerminalError& error) {
        refusal = error.what();
    }
    EXPECT_EQ(refusal, "terminal 'xterm-256color' cannot place the cursor");
    const TerminalCapabilities installed =
        LoadCapabilities("xterm-256color", -1, true, EntrySearch::kInstalled);
    EXPECT_EQ(installed.cup, reference.cup);
    EXPECT_EQ(installed.GiveBack(), reference.GiveBack());
    refusal.clear();
    try {
        LoadCapabilities("no-such-terminal", -1, true, EntrySearch::kInstalled);
    } catch (const TerminalError& error) {
        refusal = error.what();
    }
    EXPECT_EQ(refusal, "unknown terminal type \"no-such-terminal\" (no terminfo entry installed)");
    // The user's places are as they were.
    EXPECT_EQ(std::getenv("TERMINFO"), terminfo);
    EXPECT_EQ(std::getenv("TERMINFO_DIRS"), terminfo);
    EXPECT_EQ(std::getenv("HOME"), users);

    unsetenv("TERMINFO");
    unsetenv("TERMINFO_DIRS");
    if (home != nullptr) {
        setenv("HOME", savedHome.c_str(), 1);
    } else {
        unsetenv("HOME");
    }
}

}  // namespace
}  // namespace devuva
