#include "control/frame_loop.h"

#include "control/screen_control.h"
#include "display/replay_indicator.h"
#include "display/status_panel.h"
#include "motion/motion.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "runtime/round_nearest.h"

namespace devuva {

namespace {

constexpr uint8_t kBrightest = 15;

// The end without a question: the colours reset, the cursor shown, the
// screen cleared, the record (where the run keeps one) closed and kept,
// status 0.
[[noreturn]] void EndWithoutAsking(Record& record, Console& console, bool recorded) {
    ResetScreen(console);
    ShowCursor(console);
    if (recorded) CloseRecord(record);
    console.EndProgram(0);
}

// The saver's way out: a key of any kind ends the run as the quit question's
// "a" does, without asking.
[[noreturn]] void EndAtAnyKey(Record& record, Console& console, bool recorded) {
    // A key without a character ends it with its first half; the scan code
    // left behind is never read.
    console.GetKey();
    EndWithoutAsking(record, console, recorded);
}

// The record is used up: waits for a key, then ends.
[[noreturn]] void EndReplay(Record& record, Console& console) {
    // The last frame stays on the screen until the key comes.
    console.GetKey();
    ShowCursor(console);
    console.ClearScreen();
    ResetScreen(console);
    CloseRecord(record);
    console.EndProgram(0);
}

// "0": asks whether to keep the record, then ends.
[[noreturn]] void AskToQuit(SaverState& state, Record& record, Console& console) {
    console.ClearScreen();
    ResetScreen(console);
    console.MoveCursor(3, 3);
    ShowCursor(console);
    console.WriteText("Zachovat zaznam pohybu v souboru? (a,?)");
    state.lastKey = console.GetKey();
    CloseRecord(record);
    console.ClearScreen();
    if (state.lastKey != 'a') DeleteRecord(record);
    console.EndProgram(0);
}

// Acts on one key read while the item moves; recorded: whether the run keeps
// a record.
void HandleKey(SaverState& state, Record& record, Console& console, uint8_t key, bool recorded) {
    uint8_t& colour = state.colouring.colour;
    switch (key) {
        case '+':
            if (colour == kBrightest) colour = kBrightest - 1;
            ++colour;
            break;
        case '-':
            if (colour == 0) colour = 1;
            --colour;
            break;
        case '0':
            // With no record there is nothing to ask about.
            if (!recorded) EndWithoutAsking(record, console, false);
            AskToQuit(state, record, console);  // does not return
        default:
            break;
    }
}

// The item written at its position and the panel over it, as every frame draws
// them; recordTo, where a live run keeps a record, takes the position between
// the cursor's move and the text; filled: the screen takes the terminal's size.
void DrawItem(SaverState& state, Record* recordTo, Console& console, bool filled) {
    const Item& item = state.item;
    // Off the screen the move is ignored and the item goes where the cursor
    // stands; the record keeps the position as it was.
    console.MoveCursor(item.posX, item.posY);
    if (recordTo != nullptr) AppendPosition(*recordTo, item.posX, item.posY);
    console.WriteTrailed(state.shownText.View());
    DrawStatus(state, state.banner, console, filled);
}

// Where a live frame draws the item. A message is centred on the position by
// moving the position itself, every frame, so a message drifts left by half
// its length a frame. Kept inside, the position is where the text starts, and
// a screen made smaller since the last step may have left it outside the
// field: it goes to the field's nearest cell (elsewhere this changes nothing,
// as every step stays inside).
void PlaceItem(SaverState& state, ScreenSize screen, bool keepInside) {
    Item& item = state.item;
    if (keepInside) {
        PutInField(item, FieldFor(state.shownText.length, screen));
    } else if (ItemIsMessage(state)) {
        const long double half = static_cast<long double>(state.shownText.length) / 2.0L;
        item.posX = static_cast<uint8_t>(item.posX - RoundNearest(half));
    }
}

// The step to the next frame's position, with the border rules or the field's.
void StepItem(SaverState& state, Random& random, ScreenSize screen, bool keepInside) {
    Item& item = state.item;
    if (keepInside) {
        KeepInField(item, random, FieldFor(state.shownText.length, screen));
        StepOnce(item);
    } else {
        StepOnce(item);
        KeepInside(item, random, screen);
    }
}

// A live frame: the item placed, drawn with its position appended to the
// record where the run keeps one, then stepped on.
void LiveFrame(SaverState& state, Record& record, Console& console, Random& random,
               const RunSettings& settings) {
    PlaceItem(state, console.screen().Size(), settings.keepInside);
    DrawItem(state, settings.noRecord ? nullptr : &record, console, settings.fill);
    StepItem(state, random, console.screen().Size(), settings.keepInside);
}

// A replay frame: the item at the record's next position, drawn, and the
// replay's end once the record is used up.
void ReplayFrame(SaverState& state, Record& record, Console& console, bool filled) {
    ReadPosition(record, state.item, state.progress);
    CountReplayedFrame(state.banner);
    DrawItem(state, nullptr, console, filled);
    if (RecordAtEnd(record)) EndReplay(record, console);
}

// The end of every frame: a key taken and acted on, then the pause. Under -s
// any key ends the run at once, one that comes in the pause too.
void TakeKeyAndPause(SaverState& state, Record& record, Console& console,
                     const RunSettings& settings) {
    const bool recorded = !settings.noRecord;
    if (console.KeyWaiting()) {
        if (settings.saver) EndAtAnyKey(record, console, recorded);
        HandleKey(state, record, console, console.GetKey(), recorded);
    }
    if (settings.saver) {
        console.PauseMsUntilKey(settings.delayMs);
        if (console.KeyWaiting()) EndAtAnyKey(record, console, recorded);
    } else {
        console.PauseMs(settings.delayMs);
    }
}

// The random colour of modes 1 and 2, one draw a frame; kept in sight, never
// black on the black screen.
uint8_t DrawColour(Random& random, bool inSight) {
    if (inSight) return static_cast<uint8_t>(1 + RandomBelow(random, 15));
    return static_cast<uint8_t>(RandomBelow(random, 16));
}

}  // namespace

void ApplyColourMode(Colouring& colouring, Console& console, Random& random, bool inSight) {
    switch (colouring.colourMode) {
        case 0:
            console.ClearScreen();
            console.SetTextColour(colouring.colour);
            break;
        case 1:
            console.ClearScreen();
            colouring.colour = DrawColour(random, inSight);
            console.SetTextColour(colouring.colour);
            break;
        case 2:
            // The screen is kept, so the item leaves a trail.
            colouring.colour = DrawColour(random, inSight);
            console.SetTextColour(colouring.colour);
            break;
        case 3:
            console.SetTextColour(colouring.colour);
            break;
        default:
            break;
    }
}

void RunFrame(SaverState& state, Record& record, Console& console, Random& random,
              const RunSettings& settings) {
    // The trail's oldest cells fade before the colour mode acts.
    console.AgeTrail();
    ApplyColourMode(state.colouring, console, random, settings.keepInside);
    if (state.replaying) {
        ReplayFrame(state, record, console, settings.fill);
    } else {
        LiveFrame(state, record, console, random, settings);
    }
    TakeKeyAndPause(state, record, console, settings);
}

void RunFrameLoop(SaverState& state, Record& record, Console& console, Random& random,
                  const RunSettings& settings) {
    while (true) {
        Item& item = state.item;
        if (state.replaying) {
            item.runLength = 1;
        } else {
            PickDirection(item, random);
        }
        // The run's frame count is fixed here: a new run length drawn by the
        // border rules waits for the next run.
        const uint8_t frames = item.runLength;
        for (item.stepIndex = 1; frames != 0; ++item.stepIndex) {
            RunFrame(state, record, console, random, settings);
            if (item.stepIndex == frames) break;
        }
    }
}

}  // namespace devuva
