// What the command line sets before the saver starts: the questions answered
// in advance, the record's place, the pause after each frame, whether any
// key ends the run, whether the item keeps inside the screen, the colour a
// run starts in, whether the screen takes the terminal's size, whether a
// live run keeps a record and how long the item's trail stays. The defaults
// are the program with no arguments.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "display/palette.h"
#include "record/record.h"

namespace devuva {

// The pause after each frame when the command line sets none.
inline constexpr uint16_t kFrameMs = 100;
// A cast's length when the command line sets none: a minute at that pace.
inline constexpr uint32_t kCastFrames = 600;

// Answers given in advance, each set exactly as its key would set it.
struct Preset {
    enum class Item : uint8_t { kAsk, kCross, kText };

    std::optional<uint8_t> mode;  // 0-3: the digit
    std::optional<bool> replay;   // true: Enter; false: any other key
    Item item = Item::kAsk;       // kCross: "0"; kText: "?", then text at the message prompt
    std::string text;             // code page 437, at most 126 characters

    bool Complete() const { return mode && replay && item != Item::kAsk; }
};

struct RunSettings {
    Preset preset;
    std::string recordName = kRecordName;
    // The name given to -f as the screen shows it: code page 437, a control
    // code as "?". Empty for the default name.
    std::string recordShown;
    uint16_t delayMs = kFrameMs;
    bool saver = false;       // any key ends the run as the quit question's "a" does
    bool keepInside = false;  // a live run's text never leaves the screen, and is not shifted
    uint8_t startColour = palette::kLightGrey;  // the colour every run starts in, 0-15
    bool fill = false;                          // the screen takes the terminal's size
    // A live run with no record: no file is opened, written or deleted, and
    // "0" ends the run without the quit question.
    bool noRecord = false;
    // The frames a cell of the item's text stays before it fades; 0 keeps it.
    uint32_t trail = 0;
};

}  // namespace devuva
