#include "display/replay_indicator.h"

#include "display/palette.h"
#include "runtime/round_nearest.h"

namespace devuva {

namespace {
constexpr int32_t kFramesPerPhase = 10;
}  // namespace

void CountReplayedFrame(Banner& banner) {
    // Wraps as the old 32-bit counter did, instead of overflowing.
    banner.blinkCount = static_cast<int32_t>(static_cast<uint32_t>(banner.blinkCount) + 1u);
}

void DrawReplayIndicator(const ReplayProgress& progress, Banner& banner, Console& console) {
    // The colour comes from the phase before this frame's change, so a new
    // phase shows from the next frame on.
    if (banner.blinkPhase == 0) console.SetTextColour(palette::kBannerOn);
    if (banner.blinkPhase == 1) console.SetTextColour(palette::kBannerOff);
    if (banner.blinkCount == kFramesPerPhase && banner.blinkPhase == 1) {
        banner.blinkPhase = 0;
        banner.blinkCount = 0;
    }
    if (banner.blinkCount == kFramesPerPhase && banner.blinkPhase == 0) {
        banner.blinkPhase = 1;
        banner.blinkCount = 0;
    }
    console.MoveCursor(1, 1);
    console.WriteText("Prehravam ...");

    const auto barRow = static_cast<uint8_t>(console.screen().Rows());
    console.SetTextColour(palette::kBarBracket);
    console.MoveCursor(kBarFirstColumn, barRow);
    console.WriteChar('[');
    console.MoveCursor(55, barRow);
    console.WriteChar(']');

    // Step by step in extended precision, as the progress always was
    // computed: frames over the record's frame count.
    const long double frames = static_cast<long double>(progress.recordLines) / 2.0L;
    const long double share = static_cast<long double>(progress.framesPlayed) / frames;

    console.SetTextColour(palette::kBarMarker);
    console.MoveCursor(static_cast<uint8_t>(RoundNearest(share * 50.0L + 4.0L)), barRow);
    console.WriteChar('|');

    console.SetTextColour(palette::kPercent);
    banner.percentDone = static_cast<uint8_t>(RoundNearest(share * 100.0L));
    console.MoveCursor(59, barRow);
    if (banner.percentDone >= 10) console.MoveCursor(58, barRow);
    if (banner.percentDone == 100) console.MoveCursor(57, barRow);
    console.WriteNumber(banner.percentDone);
    console.WriteChar('%');
}

}  // namespace devuva
