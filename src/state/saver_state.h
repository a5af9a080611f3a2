// The one record of all program state but the position record's file, in
// the parts that the procedures work on: each takes the part it may change,
// writable, and reads the rest through a const view. The entry point holds a
// single statically allocated instance, beside the position record
// (record/record.h); every field is zero when the program starts, and the
// program relies on that.
#pragma once

#include <cstdint>

#include "runtime/short_text.h"

namespace devuva {

// Where the item stands and how it moves.
struct Item {
    uint8_t posX = 0;       // column of the item, modulo 256
    uint8_t posY = 0;       // row of the item, modulo 256
    uint8_t direction = 0;  // 0-7 clockwise from up; stays 0 in a replay
    uint8_t runLength = 0;  // frames of the current run, 0-79; 1 in a replay
    uint8_t stepIndex = 0;  // frame within the run, from 1
};

// How the item is coloured.
struct Colouring {
    uint8_t colourMode = 0;  // 0-3
    uint8_t colour = 0;      // current text colour, 0-15
};

// How far a replay has come through its record.
struct ReplayProgress {
    int32_t framesPlayed = 0;  // replayed frames so far
    int32_t recordLines = 0;   // numbers counted in the record
};

// What the replay indicator keeps from one frame to the next.
struct Banner {
    uint8_t blinkPhase = 0;   // 0 or 1: the banner's phase
    int32_t blinkCount = 0;   // replayed frames since the banner's last change
    uint8_t percentDone = 0;  // replay progress
};

struct SaverState {
    Item item;
    Colouring colouring;
    uint8_t lastKey = 0;  // last dialogue answer; see ItemIsMessage
    ShortText shownText;  // drawn at the item's position every frame
    bool replaying = false;
    ReplayProgress progress;
    Banner banner;
};

// While the item moves, lastKey "0" says the item is the single "X"; any
// other answer, that it is a message of the user's own.
inline bool ItemIsMessage(const SaverState& state) {
    return state.lastKey != '0';
}

}  // namespace devuva
