#include "control/frame_loop.h"

#include "control/screen_control.h"
#include "display/status_panel.h"
#include "motion/motion.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "runtime/round_nearest.h"

namespace devuva {

namespace {
constexpr uint8_t kBrightest = 15;
}  // namespace

void ApplyColourMode(SaverState& state, Console& console, Random& random) {
    switch (state.colourMode) {
        case 0:
            console.ClearScreen();
            console.SetTextColour(state.colour);
            break;
        case 1:
            console.ClearScreen();
            state.colour = static_cast<uint8_t>(RandomBelow(random, 16));
            console.SetTextColour(state.colour);
            break;
        case 2:
            // The screen is kept, so the item leaves a trail.
            state.colour = static_cast<uint8_t>(RandomBelow(random, 16));
            console.SetTextColour(state.colour);
            break;
        case 3:
            console.SetTextColour(state.colour);
            break;
        default:
            break;
    }
}

void DrawFrame(SaverState& state, Console& console, Random& random) {
    ApplyColourMode(state, console, random);
    // A message is centred on the position by moving the position itself, every
    // frame, so a message drifts left by half its length a frame.
    if (!state.replaying && state.lastKey != '0') {
        const long double half = static_cast<long double>(state.shownText.length) / 2.0L;
        state.posX = static_cast<uint8_t>(state.posX - RoundNearest(half));
    }
    if (state.replaying) ReadPosition(state);
    // Off the screen the move is ignored and the item goes where the cursor
    // stands; the record keeps the position as it was.
    console.MoveCursor(state.posX, state.posY);
    if (!state.replaying) AppendPosition(state, state.posX, state.posY);
    console.WriteText(state.shownText.View());
    DrawStatus(state, console);
    if (!state.replaying) {
        StepOnce(state);
        KeepInside(state, random);
    } else if (RecordAtEnd(state)) {
        EndReplay(state, console);
    }
    if (console.KeyWaiting()) HandleKey(state, console, console.GetKey());
    console.PauseMs(kFrameMs);
}

void HandleKey(SaverState& state, Console& console, uint8_t key) {
    switch (key) {
        case '+':
            if (state.colour == kBrightest) state.colour = kBrightest - 1;
            ++state.colour;
            break;
        case '-':
            if (state.colour == 0) state.colour = 1;
            --state.colour;
            break;
        case '0':
            AskToQuit(state, console);
        default:
            break;
    }
}

void AskToQuit(SaverState& state, Console& console) {
    console.ClearScreen();
    ResetScreen(console);
    console.MoveCursor(3, 3);
    ShowCursor(console);
    console.WriteText("Zachovat zaznam pohybu v souboru? (a,?)");
    state.lastKey = console.GetKey();
    CloseRecord(state);
    console.ClearScreen();
    if (state.lastKey != 'a') DeleteRecord(state);
    console.EndProgram(0);
}

void EndReplay(SaverState& state, Console& console) {
    // The last frame stays on the screen until the key comes.
    console.GetKey();
    ShowCursor(console);
    console.ClearScreen();
    ResetScreen(console);
    CloseRecord(state);
    console.EndProgram(0);
}

void RunFrameLoop(SaverState& state, Console& console, Random& random) {
    while (true) {
        if (state.replaying) {
            state.runLength = 1;
        } else {
            PickDirection(state, random);
        }
        // The run's frame count is fixed here: a new run length drawn by the
        // border rules waits for the next run.
        const uint8_t frames = state.runLength;
        for (state.stepIndex = 1; frames != 0; ++state.stepIndex) {
            DrawFrame(state, console, random);
            if (state.stepIndex == frames) break;
        }
    }
}

}  // namespace devuva
