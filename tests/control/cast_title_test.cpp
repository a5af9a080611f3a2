// The cast's title is the command line that shows on a terminal what the
// cast shows: each option the run was given, in one order, the defaults left
// out, a text quoted for the shell.
#include "control/cast_title.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/settings.h"

namespace devuva {
namespace {

using testing_support::Parsed;

struct TitleCase {
    std::vector<std::string> args;
    ScreenSize size;
    std::string title;
};

TEST(CastTitle, SpellsTheRunsOptionsInOneOrder) {
    const TitleCase cases[] = {
        // Every option the title carries, given in another order.
        {{"--size=132x43", "-F", "-T", "600", "-d", "20", "-f", "a b.pos", "-C", "12", "-k", "-t",
          "Ahoj", "-l", "-m", "2", "-c", "run.cast"},
         {132, 43},
         "devuva -m 2 -l -t Ahoj -k -C 12 -f 'a b.pos' -d 20 -T 600 -F --size 132x43"},
        {{"-m0", "-n", "-x", "-c", "run.cast"}, {}, "devuva -m 0 -n -x"},
        {{"-m3", "-r", "-t", "it's", "-d", "100", "-C", "7", "-f", "Devuva.pos"},
         {},
         "devuva -m 3 -r -t 'it'\\''s'"},
        {{}, {}, "devuva"},
    };
    for (const TitleCase& c : cases)
        EXPECT_EQ(CastTitle(Parsed(c.args), c.size), c.title);
}

}  // namespace
}  // namespace devuva
