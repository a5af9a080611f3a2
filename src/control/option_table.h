// The options, one row each: how they are spelt, what value they take and
// what --help says of them. The reading of the command line, its usage text
// and a cast's title all spell the options from here.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "console/screen.h"

namespace devuva {

// The options in the order of the usage text.
enum class OptionId : uint8_t {
    kMode,
    kLive,
    kReplay,
    kNoRecord,
    kCross,
    kText,
    kRecord,
    kDelay,
    kTrail,
    kSaver,
    kKeepInside,
    kColour,
    kFill,
    kCast,
    kFrames,
    kSize,
    kHelp,
    kVersion,
};

// How an option shows in the synopsis line.
enum class Synopsis : uint8_t {
    kOwn,           // [-m N]
    kOrPrevious,    // joins the one before: [-l | -r]
    kWithPrevious,  // only with the one before: [-c FILE [--frames N]]
    kNone,          // not in the synopsis (-h, -V)
};

// The values an option's number may take, both ends included.
struct Range {
    unsigned least = 0;
    unsigned most = 0;
};

inline constexpr Range kScreenColumns{80, Screen::kMaxSide};
inline constexpr Range kScreenRows{24, Screen::kMaxSide};

struct OptionRow {
    OptionId id;
    char letter;            // '\0' for a long-only option
    const char* longName;   // without "--"
    const char* valueName;  // nullptr for an option without a value
    // "{range}" in it stands for the range, "{default}" for the default
    // value, "{record}" for the record's default name, "{sizes}" for the
    // screen sizes a cast may take, "{normal}" for the status of a normal
    // end, "{version}" for the program's version.
    const char* help;
    Synopsis synopsis;
    const char* otherName = nullptr;  // a second long name, taken as the first
    Range range = {};
    unsigned fallback = 0;  // the default value
};

// Every row, in the order of OptionId.
std::span<const OptionRow> Options();
const OptionRow& Option(OptionId id);

// The option as the user spelt it: "--mode" given its long name (either of
// two), else "-m"; a long-only option by its long name.
std::string Spelling(const OptionRow& option, const char* longName = nullptr);
// The shortest spelling: "-m", or "--frames" for a long-only option.
inline std::string Spelling(OptionId id) {
    return Spelling(Option(id));
}

// "10 to 10000"
std::string Spoken(Range range);
// "80x24 to 255x255"
std::string SizesSpoken();

}  // namespace devuva
