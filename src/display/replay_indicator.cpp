#include "display/replay_indicator.h"

#include "display/palette.h"
#include "runtime/round_nearest.h"

namespace devuva {

namespace {
constexpr int32_t kFramesPerPhase = 10;
constexpr uint8_t kBarRow = 25;
}  // namespace

void DrawReplayIndicator(SaverState& state, Console& console) {
    // The colour comes from the phase before this frame's change, so a new
    // phase shows from the next frame on.
    if (state.blinkPhase == 0) console.SetTextColour(palette::kBannerOn);
    if (state.blinkPhase == 1) console.SetTextColour(palette::kBannerOff);
    if (state.blinkCount == kFramesPerPhase && state.blinkPhase == 1) {
        state.blinkPhase = 0;
        state.blinkCount = 0;
    }
    if (state.blinkCount == kFramesPerPhase && state.blinkPhase == 0) {
        state.blinkPhase = 1;
        state.blinkCount = 0;
    }
    console.MoveCursor(1, 1);
    console.WriteText("Prehravam ...");

    console.SetTextColour(palette::kBarBracket);
    console.MoveCursor(3, kBarRow);
    console.WriteChar('[');
    console.MoveCursor(55, kBarRow);
    console.WriteChar(']');

    // Step by step in extended precision, as the progress always was
    // computed: frames over the record's frame count.
    const long double frames = static_cast<long double>(state.recordLines) / 2.0L;
    const long double share = static_cast<long double>(state.framesPlayed) / frames;

    console.SetTextColour(palette::kBarMarker);
    console.MoveCursor(static_cast<uint8_t>(RoundNearest(share * 50.0L + 4.0L)), kBarRow);
    console.WriteChar('|');

    console.SetTextColour(palette::kPercent);
    state.percentDone = static_cast<uint8_t>(RoundNearest(share * 100.0L));
    console.MoveCursor(59, kBarRow);
    if (state.percentDone >= 10) console.MoveCursor(58, kBarRow);
    if (state.percentDone == 100) console.MoveCursor(57, kBarRow);
    console.WriteNumber(state.percentDone);
    console.WriteChar('%');
}

}  // namespace devuva
