// The asciicast file: JSON strings that parse back to what was given, the
// times of events, the whole file as written, and the name given only to a
// finished cast.
#include "file/asciicast_file.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "runtime/io_error.h"
#include "support/temp_dir.h"

namespace devuva {
namespace {

using testing_support::Exists;
using testing_support::ReadFile;
using testing_support::TempDir;

// Starts from an empty string, so the result is just what the call appends, quotes included.
std::string Json(std::string_view text) {
    std::string out;
    AppendJsonString(out, text);
    return out;
}

struct JsonCase {
    const char* name;
    // A view carries its own length, which lets the NUL case hold three bytes; a plain C string
    // would end after the a.
    std::string_view text;
    std::string_view json;
};

TEST(AppendJsonString, EscapesWhatJsonNeedsAndNothingElse) {
    const JsonCase cases[] = {
        {.name = "plain", .text = "Mod:   ( ) ", .json = R"("Mod:   ( ) ")"},
        {.name = "quote and backslash", .text = R"(a"b\c)", .json = R"("a\"b\\c")"},
        {.name = "escape sequence", .text = "\x1b[2J", .json = R"("\u001b[2J")"},
        {.name = "line ends, tab, bell",
         .text = "\r\n\t\a",
         .json = R"("\u000d\u000a\u0009\u0007")"},
        {.name = "NUL inside", .text = std::string_view("a\0b", 3), .json = R"("a\u0000b")"},
        {.name = "DEL", .text = "\x7f", .json = R"("\u007f")"},
        {.name = "glyphs as UTF-8",
         .text = "\xe2\x96\xa0\xc3\xa9\xf0\x9f\x98\x80",
         .json = "\"\xe2\x96\xa0\xc3\xa9\xf0\x9f\x98\x80\""},
        {.name = "a Latin-1 byte", .text = "\xe9t\xe9", .json = "\"\xef\xbf\xbdt\xef\xbf\xbd\""},
        {.name = "a sequence cut short",
         .text = "\xe2\x96",
         .json = "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {.name = "overlong slash", .text = "\xc0\xaf", .json = "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {.name = "surrogate",
         .text = "\xed\xa0\x80",
         .json = "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {.name = "past U+10FFFF",
         .text = "\xf4\x90\x80\x80",
         .json = "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
        {.name = "empty", .text = "", .json = R"("")"},
    };
    for (const JsonCase& c : cases)
        EXPECT_EQ(Json(c.text), c.json) << c.name;
}

// Trailing zeros of the milliseconds go, but one decimal stays: 1250 gives 1.25 and 600000 gives
// 600.0. Zeros after the point are kept where they carry value, so 7 gives 0.007. The last case is
// far beyond 32 bits.
TEST(FormatSeconds, NoMoreDigitsThanItTakes) {
    const struct {
        uint64_t ms;
        const char* text;
    } cases[] = {{.ms = 0, .text = "0.0"},
                 {.ms = 100, .text = "0.1"},
                 {.ms = 1250, .text = "1.25"},
                 {.ms = 10, .text = "0.01"},
                 {.ms = 7, .text = "0.007"},
                 {.ms = 600000, .text = "600.0"},
                 {.ms = 214748364700000, .text = "214748364700.0"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.ms), c.text) << c.ms;
}

// Hidden files count as entries, so this also finds an unfinished cast. An empty directory gives
// an empty path, and a second entry fails the test without stopping it.
std::filesystem::path OnlyEntry(const std::filesystem::path& dir) {
    std::filesystem::path found;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        EXPECT_TRUE(found.empty()) << "more than one: " << entry.path();
        found = entry.path();
    }
    return found;
}

const AsciicastFile::Header kHeader{.term = "xterm-256color", .title = "devuva -m 2 -l -x"};

TEST(AsciicastFile, IsTheHeaderThenAnEventALineUnderItsNameOnlyWhenFinished) {
    TempDir dir;
    AsciicastFile cast;
    ASSERT_EQ(cast.Start("run.cast", kHeader), kIoOk);
    cast.Output(0, "\x1b[H");
    // Empty output is still an event with its own line in the file.
    cast.Output(100, "");
    cast.Output(200, "\xe2\x96\xa0");
    // Until it is finished the cast is a hidden file of the program's own.
    EXPECT_FALSE(Exists("run.cast"));
    // Searching backwards from position 0 can match only at the start, so this tests the prefix of
    // the name.
    EXPECT_EQ(OnlyEntry(".").filename().string().rfind(".devuva-cast-", 0), 0u);
    ASSERT_EQ(cast.Finish(), kIoOk);
    EXPECT_EQ(ReadFile("run.cast"),
              "{\"version\": 2, \"width\": 80, \"height\": 25, \"title\": \"devuva -m 2 -l -x\", "
              "\"env\": {\"TERM\": \"xterm-256color\"}}\n"
              "[0.0, \"o\", \"\\u001b[H\"]\n"
              "[0.1, \"o\", \"\"]\n"
              "[0.2, \"o\", \"\xe2\x96\xa0\"]\n");
    // The hidden name is gone once the cast has its own; the "./" comes from listing the directory
    // as ".".
    EXPECT_EQ(OnlyEntry("."), "./run.cast");
    // The permissions of a file made the usual way, not mkstemp's private ones.
    const mode_t mask = umask(022);
    // The mask can be read only by setting another one, so it is swapped for 022 here and put back
    // at the end. The cast was made under the old mask, which is why that one enters the
    // comparison: a mask of 022 would give 0644.
    struct stat st;
    ASSERT_EQ(stat("run.cast", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
    umask(mask);
}

TEST(AsciicastFile, ReplacesAnOldCastOnlyWhenTheNewOneIsWhole) {
    TempDir dir;
    testing_support::WriteFile("run.cast", "old");
    {
        // The inner block ends the object's life without Finish, and the checks after it see what
        // its destructor leaves behind: the old file untouched and no hidden one beside it.
        AsciicastFile cast;
        ASSERT_EQ(cast.Start("run.cast", kHeader), kIoOk);
        cast.Output(0, std::string(200 * 1024, 'x'));  // more than one piece written
        EXPECT_EQ(ReadFile("run.cast"), "old");
        // Dropped unfinished, as a run that fails drops it.
    }
    EXPECT_EQ(ReadFile("run.cast"), "old");
    EXPECT_EQ(OnlyEntry("."), "./run.cast");
}

// Start has to refuse each of these places by itself, before any output. A link is refused
// although it leads to a regular file, so the check is on the link and not on its target.
TEST(AsciicastFile, APlaceThatCannotOrMustNotHoldItFailsAtTheStartWithTheOldNumbers) {
    TempDir dir;
    std::filesystem::create_directory("taken");
    // Serves twice: as the target of the link, and as a file standing where a path needs a
    // directory.
    testing_support::WriteFile("plain", "");
    std::filesystem::create_symlink("plain", "link");
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    const struct {
        const char* path;
        uint16_t error;
        const char* reason;
    } cases[] = {
        {.path = "missing/run.cast",
         .error = kIoFileNotFound,
         .reason = "No such file or directory"},
        {.path = "plain/run.cast", .error = kIoPathNotFound, .reason = "Not a directory"},
        {.path = "taken", .error = kIoAccessDenied, .reason = "not a regular file"},
        {.path = "link", .error = kIoAccessDenied, .reason = "not a regular file"},
        {.path = "fifo", .error = kIoAccessDenied, .reason = "not a regular file"},
        {.path = "/dev/null", .error = kIoAccessDenied, .reason = "not a regular file"},
    };
    for (const auto& c : cases) {
        AsciicastFile cast;
        EXPECT_EQ(cast.Start(c.path, kHeader), c.error) << c.path;
        EXPECT_EQ(cast.Reason(), c.reason) << c.path;
        // Output after a failed start is accepted and changes nothing: Finish still returns the
        // error that Start gave.
        cast.Output(0, "x");
        EXPECT_EQ(cast.Finish(), c.error) << c.path;
    }
    // A hidden file left inside the directory would show here, and a link replaced by a cast would
    // fail the next check.
    EXPECT_TRUE(std::filesystem::is_empty("taken"));
    EXPECT_TRUE(std::filesystem::is_symlink("link"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("."))
        ++entries;
    // The four are taken, plain, link and fifo, all made by the test itself.
    EXPECT_EQ(entries, 4u);  // nothing new beside them
}

}  // namespace
}  // namespace devuva
