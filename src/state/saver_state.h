// The one record of all program state. The entry point holds a single
// statically allocated instance and hands it to every procedure; all fields
// are zero when the program starts, and the program relies on that.
#pragma once

#include <cstdint>

#include "file/text_file.h"
#include "runtime/short_text.h"

namespace devuva {

struct SaverState {
    uint8_t posX = 0;        // column of the item, modulo 256
    uint8_t posY = 0;        // row of the item, modulo 256
    uint8_t direction = 0;   // 0-7 clockwise from up; stays 0 in a replay
    uint8_t runLength = 0;   // frames of the current run, 0-79; 1 in a replay
    uint8_t stepIndex = 0;   // frame within the run, from 1
    uint8_t colourMode = 0;  // 0-3
    uint8_t colour = 0;      // current text colour, 0-15
    uint8_t lastKey = 0;     // last dialogue answer; "0" while moving means the "X" item
    ShortText shownText;     // drawn at the item's position every frame
    TextFile recordFile;     // "Devuva.pos"
    bool replaying = false;
    uint8_t blinkPhase = 0;    // 0 or 1: the replay banner's phase
    int32_t blinkCount = 0;    // replayed frames since the banner's last change
    int32_t framesPlayed = 0;  // replayed frames so far
    int32_t recordLines = 0;   // numbers counted in the record
    uint8_t percentDone = 0;   // replay progress
};

}  // namespace devuva
