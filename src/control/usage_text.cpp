// The usage text of --help, built from the option table: the synopsis, a
// line or more for each option, then the keys and the exit statuses in
// brief; the manual tells the whole story.
#include <algorithm>
#include <csignal>
#include <string_view>
#include <utility>
#include <vector>

#include "control/command_line.h"
#include "control/option_table.h"
#include "runtime/exit_status.h"

#ifndef DEVUVA_VERSION
#error "DEVUVA_VERSION is set by the build from the project's version"
#endif

namespace devuva {

namespace {

// Every line fits an 80-column terminal without touching its last column.
constexpr std::size_t kWidth = 79;
// The column where the help texts start.
constexpr std::size_t kHelpColumn = 22;

using Entries = std::vector<std::pair<std::string, std::string>>;

// Fills the words in braces of an option's help text from the option's row and the program's
// constants, so the usage text follows them: a fallback of 3 turns "{default}" into "3". A word
// the help does not contain is skipped.
std::string HelpText(const OptionRow& option) {
    std::string help = option.help;
    const std::pair<std::string_view, std::string> words[] = {
        {"{range}", Spoken(option.range)},
        {"{default}", std::to_string(option.fallback)},
        {"{record}", kRecordName},
        {"{sizes}", SizesSpoken()},
        {"{normal}", std::to_string(exit_status::kNormal)},
        {"{version}", DEVUVA_VERSION},
    };
    // Replaces the first place of each word only, so a help text that names one twice keeps the
    // second as written. The words go in the order of the table, and a later one is also looked
    // for in what an earlier one put in.
    for (const auto& [word, meaning] : words)
        if (const std::size_t at = help.find(word); at != std::string::npos)
            help.replace(at, word.size(), meaning);
    return help;
}

Entries KeyEntries() {
    return {
        {"+ and -",
         "the next or the previous of the PC's 16 colours (7 light grey, 8 dark grey, 15 "
         "white); modes 1 and 2 draw a new one every frame"},
        {"0",
         "asks whether to keep the record: \"a\" keeps the record; any other key, \"y\" and "
         "\"n\" too, deletes it; with -n, ends at once"},
        {"Ctrl-C", "ends at once, exit status " + std::to_string(exit_status::kBreak)},
        {"any key", "with -s, ends the run at once, the record kept"},
    };
}

// The numbers come from the exit_status constants and the signal macros, so the text changes with
// them; each signal's status is the base plus its number.
Entries StatusEntries() {
    using namespace exit_status;
    const auto number = [](int status) { return std::to_string(status); };
    return {
        {number(kNormal), "a normal end: the quit question, a replay's end, a key with -s"},
        {number(kNoTerminal), "no terminal to use"},
        {number(kLeastFileError) + "-" + number(kMostFileError),
         "a file could not be used (the record, or the file of -c): the error's number"},
        {number(kUsage), "a usage error"},
        {number(kSignalBase) + " + N", "signal N ended it (SIGHUP " + number(kSignalBase + SIGHUP) +
                                           ", SIGTERM " + number(kSignalBase + SIGTERM) + ", ...)"},
        {number(kBreak), "Ctrl-C, or SIGINT from outside"},
    };
}

// The entry, then its help wrapped at word ends in the help column.
std::string HelpLines(std::string line, std::string_view help) {
    // At least two blanks part the entry from its help. An entry of up to 20 characters is padded
    // to 22; one of 25 makes a line of 27, and its first help line starts that much further right.
    line.resize(std::max(line.size() + 2, kHelpColumn), ' ');
    std::string lines;
    // The entry goes out with the first piece of help, so an empty help gives no line at all, not
    // even the entry.
    while (!help.empty()) {
        std::size_t cut = help.size();
        if (line.size() + cut > kWidth) {
            // The last blank that still fits: after a line of 22 the search starts at index 57,
            // and a cut there fills exactly 79 columns. The subtraction is unsigned, so the entry
            // with its padding must not be longer than kWidth.
            cut = help.rfind(' ', kWidth - line.size());
            // A first word too long for the room is never split: it runs past the width up to the
            // next blank, or to the end of the help.
            if (cut == std::string_view::npos) cut = help.find(' ');
            if (cut == std::string_view::npos) cut = help.size();
        }
        lines += line + std::string(help.substr(0, cut)) + "\n";
        // Drops the blank at the cut too. When the cut is the end of the help, the minimum keeps
        // the count within it.
        help.remove_prefix(std::min(cut + 1, help.size()));
        line.assign(kHelpColumn, ' ');
    }
    return lines;
}

std::string EntryLines(const Entries& entries) {
    std::string lines;
    for (const auto& [entry, meaning] : entries)
        lines += HelpLines("  " + entry, meaning);
    return lines;
}

// "-m N", "--frames N", "-l".
std::string Shortest(const OptionRow& option) {
    std::string shortest = Spelling(option);
    if (option.valueName != nullptr) shortest += std::string(" ") + option.valueName;
    return shortest;
}

// The synopsis's groups, each in its brackets: "[-m N]", "[-l | -r | -n]".
std::vector<std::string> SynopsisGroups() {
    std::vector<std::string> groups;
    for (const OptionRow& option : Options()) {
        const std::string shortest = Shortest(option);
        if (option.synopsis == Synopsis::kOwn) groups.push_back("[" + shortest + "]");
        // Goes in before the closing bracket of the last group: "[-l]" becomes "[-l | -r]". Such a
        // row needs an earlier kOwn row in the table, since back() must have a group to return.
        if (option.synopsis == Synopsis::kOrPrevious)
            groups.back().insert(groups.back().size() - 1, " | " + shortest);
        if (option.synopsis == Synopsis::kWithPrevious)
            groups.back().insert(groups.back().size() - 1, " [" + shortest + "]");
    }
    return groups;
}

// The synopsis, a group never cut, the lines after the first under its
// first group.
std::string SynopsisLines() {
    constexpr std::string_view kCommand = "Usage: devuva";
    std::string synopsis;
    std::string line(kCommand);
    for (const std::string& group : SynopsisGroups()) {
        // The 1 is the blank before the group: after the 13 characters of the command a group of
        // 65 still fits, and one of 66 starts a new line.
        if (line.size() + 1 + group.size() > kWidth) {
            synopsis += line + "\n";
            line.assign(kCommand.size(), ' ');
        }
        line += " " + group;
    }
    return synopsis + line + "\n";
}

std::string OptionLines() {
    std::string lines;
    for (const OptionRow& option : Options()) {
        // Six blanks are as wide as "  -m, ", so the long names line up with or without a letter.
        std::string line =
            option.letter != '\0' ? std::string("  -") + option.letter + ", " : std::string(6, ' ');
        line += std::string("--") + option.longName;
        if (option.valueName != nullptr) line += std::string(" ") + option.valueName;
        lines += HelpLines(std::move(line), HelpText(option));
    }
    return lines;
}

}  // namespace

// Each part ends its own last line, so the "\n" before a heading leaves an empty line above it.
std::string UsageText() {
    return SynopsisLines() +
           "A text-mode screen saver. The options answer its three questions in advance;\n"
           "the questions not answered are asked on the screen.\n\n" +
           OptionLines() + "\nKeys while the item moves:\n" + EntryLines(KeyEntries()) +
           "\nExit status:\n" + EntryLines(StatusEntries());
}

// The literals are joined by the compiler, so DEVUVA_VERSION must be a quoted string.
std::string VersionText() {
    return "devuva " DEVUVA_VERSION "\n";
}

}  // namespace devuva
