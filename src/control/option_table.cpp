/*
 * Keeps the option rows in one constant array built at compile time, and turns rows and ranges
 * into the wording shown to the user. A row is reached by using its OptionId as the array index,
 * so the order of the rows is part of the contract and is checked while compiling. The help texts
 * are stored with their placeholders in braces still in place; nothing here fills them in. The
 * functions keep no state and only read the table, so they may be called in any order.
 */
#include "control/option_table.h"

#include <array>

#include "control/run_settings.h"
#include "display/palette.h"

namespace devuva {

namespace {

using enum OptionId;

// Each row names its type because the array's element type and length are deduced from the rows.
// Fields left off the end take their defaults: no second name, the range 0 to 0, fallback 0. The
// fields are positional, so a row with a range must first give the second name, as nullptr if it
// has none. A kOrPrevious or kWithPrevious row relies on the row before it: moving kReplay away
// from kLive would change which options the synopsis joins.
constexpr std::array kOptions = {
    OptionRow{kMode,
              'm',
              "mode",
              "N",
              "colour mode {range} (answers the first question)",
              Synopsis::kOwn,
              nullptr,
              {0, 3}},
    OptionRow{kLive, 'l', "live", nullptr,
              "a live run (answers the second question as any key but Enter)", Synopsis::kOwn},
    OptionRow{kReplay, 'r', "replay", nullptr, "replay the record (answers it as Enter)",
              Synopsis::kOrPrevious},
    OptionRow{kNoRecord, 'n', "no-record", nullptr,
              "a live run that writes no record, as -l answers it, and \"0\" ends it at once; "
              "not with -r or -f",
              Synopsis::kOrPrevious},
    OptionRow{kCross, 'x', "cross", nullptr, "show the \"X\" (answers the third question as \"0\")",
              Synopsis::kOwn},
    OptionRow{kText, 't', "text", "TEXT",
              "show TEXT (answers it as another key, then TEXT at the message prompt)",
              Synopsis::kOrPrevious},
    OptionRow{kRecord, 'f', "record", "FILE",
              "the record file; default \"{record}\" in the current directory", Synopsis::kOwn},
    OptionRow{kDelay,
              'd',
              "delay",
              "MS",
              "the pause after each frame, {range} ms; default {default}",
              Synopsis::kOwn,
              nullptr,
              {10, 10000},
              kFrameMs},
    OptionRow{kTrail,
              'T',
              "trail",
              "N",
              "in modes 2 and 3, a cell of the item's text fades to a blank N frames after it "
              "was written, {range}; without it the trail stays",
              Synopsis::kOwn,
              nullptr,
              {1, 100000}},
    OptionRow{kSaver, 's', "saver", nullptr,
              "any key ends the run at once, the record kept (exit status {normal})",
              Synopsis::kOwn},
    OptionRow{kKeepInside, 'k', "keep-inside", nullptr,
              "keep the item in sight: on the screen, and never drawn black by the random "
              "modes; a live run's text stays in columns 1 to 79 and rows 1 to 24 (with -F, "
              "left of the last column and above the last row), a message drawn from its "
              "position without being shifted; not with -r",
              Synopsis::kOwn},
    OptionRow{kColour,
              'C',
              "colour",
              "N",
              "the colour every run starts in, {range} (also --color); it shows in modes 0 and "
              "3, as modes 1 and 2 draw their own; default {default}, light grey",
              Synopsis::kOwn,
              "color",
              {0, 15},
              palette::kLightGrey},
    OptionRow{kFill, 'F', "fill", nullptr,
              "the screen takes the terminal's size, each side up to 255 (the panel at its "
              "right edge, the replay's bar on its last row); at least 80x24",
              Synopsis::kOwn},
    OptionRow{kCast, 'c', "cast", "FILE",
              "write the run to FILE as an asciicast, at once and without a terminal; every "
              "question answered, not with -s",
              Synopsis::kOwn},
    OptionRow{kFrames,
              '\0',
              "frames",
              "N",
              "with -l or -n, and -c: the run's length, {range} frames; default {default}",
              Synopsis::kWithPrevious,
              nullptr,
              {1, 2147483647},
              kCastFrames},
    OptionRow{kSize, '\0', "size", "COLSxROWS",
              "with -F and -c: the cast's screen, {sizes} (as 132x43)", Synopsis::kWithPrevious},
    OptionRow{kHelp, 'h', "help", nullptr, "this text on standard output, exit status {normal}",
              Synopsis::kNone},
    OptionRow{kVersion, 'V', "version", nullptr,
              "\"devuva {version}\" (the program's version) on standard output, exit status "
              "{normal}",
              Synopsis::kNone},
};

// Compares each row's id with its index: with kLive and kReplay swapped, index 1 would hold id 2
// and the result is false. Only rows that are present are compared, so an id added at the end of
// OptionId needs its row added here by hand.
constexpr bool InOrder() {
    for (std::size_t i = 0; i < kOptions.size(); ++i)
        if (static_cast<std::size_t>(kOptions[i].id) != i) return false;
    return true;
}
static_assert(InOrder(), "the rows stand in the order of OptionId");

}  // namespace

// The span views the array without copying it; the array has static storage, so the view stays
// valid for the whole run.
std::span<const OptionRow> Options() {
    return kOptions;
}

// A plain index with neither search nor bounds check: kDelay is 7 and picks the eighth row.
const OptionRow& Option(OptionId id) {
    return kOptions[static_cast<std::size_t>(id)];
}

// A given long name wins and is used as passed, so "color" comes back as "--color" although the
// row's first name is "colour".
std::string Spelling(const OptionRow& option, const char* longName) {
    if (longName != nullptr) return std::string("--") + longName;
    if (option.letter == '\0') return std::string("--") + option.longName;
    // The string must come first: adding a char to a bare literal would move a pointer instead of
    // joining text.
    return std::string("-") + option.letter;
}

std::string Spoken(Range range) {
    return std::to_string(range.least) + " to " + std::to_string(range.most);
}

// Pairs the two lower bounds, then the two upper ones, columns before rows.
std::string SizesSpoken() {
    return std::to_string(kScreenColumns.least) + "x" + std::to_string(kScreenRows.least) + " to " +
           std::to_string(kScreenColumns.most) + "x" + std::to_string(kScreenRows.most);
}

}  // namespace devuva
