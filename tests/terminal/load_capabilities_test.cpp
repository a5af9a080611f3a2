// Terminals the program cannot draw on are refused with one line that names
// the terminal and what it lacks; the entry is let go again either way.
#include "terminal/load_capabilities.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
}  // namespace devuva
