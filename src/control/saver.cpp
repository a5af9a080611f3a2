#include "control/saver.h"

#include "control/frame_loop.h"
#include "control/setup_dialogue.h"
#include "display/edge_pieces.h"
#include "motion/motion.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "record/watched_reads.h"

namespace devuva {

namespace {

// The panel and the bar leave their old places when the screen changes size,
// for as long as the run goes on.
class EdgesWatched {
  public:
    EdgesWatched(Screen& screen, bool replaying) : screen_(screen), edges_(replaying) {
        screen_.SetResizeListener(&edges_);
    }
    ~EdgesWatched() { screen_.SetResizeListener(nullptr); }
    EdgesWatched(const EdgesWatched&) = delete;
    EdgesWatched& operator=(const EdgesWatched&) = delete;

  private:
    Screen& screen_;
    EdgePieces edges_;
};

// A live run's record that cannot be made at the start: the report says
// the ways around it.
void CreateRecordAtStart(Record& record) {
    try {
        CreateRecord(record);
    } catch (Ending& ending) {
        if (ending.cause == Ending::Cause::kFatalIo)
            ending.wayOut = "-n runs without a record, -f FILE writes it elsewhere";
        throw;
    }
}

// Start-up, up to the first frame: the screen fitted, the questions answered,
// the record created or counted, the seed drawn and the item's first place.
void StartUp(SaverState& state, Record& record, Console& console, Random& random,
             const RunSettings& settings) {
    console.FitScreen();
    state.banner.blinkCount = 0;
    state.replaying = false;
    BindRecord(record, settings.recordName);
    RunSetupDialogue(state, record, console, settings.preset, settings.recordShown);
    if (!state.replaying && !settings.noRecord) CreateRecordAtStart(record);
    SeedRandom(random, console.device().Now());
    PickStart(state.item, random, console.screen().Size());
    if (settings.keepInside && !state.replaying)
        PutInField(state.item, FieldFor(state.shownText.length, console.screen().Size()));
    state.colouring.colour = settings.startColour;
    if (state.replaying) CountRecordLines(record, state.progress);
    // Modes 0 and 1 clear every frame: only 2 and 3 leave a trail to fade.
    if (settings.trail != 0 && state.colouring.colourMode >= 2) console.KeepTrail(settings.trail);
}

// What an ending does with the record's appended bytes: written out where the
// run was broken off (a cast's failed write too), lost after a fatal I/O
// error.
ProgramEnd EndRun(const Ending& ending, Record& record) {
    switch (ending.cause) {
        case Ending::Cause::kBreakTyped:
        case Ending::Cause::kBreakRaised:
        case Ending::Cause::kSignal:
        case Ending::Cause::kTerminalGone:
        case Ending::Cause::kCastFailed:
            record.SaveBuffered();
            break;
        case Ending::Cause::kFatalIo:
            record.Abandon();
            break;
        case Ending::Cause::kNormal:
            break;
    }
    return Conclude(ending);
}

// A run shown to its last frame: the record, where it keeps one, closed.
ProgramEnd EndShownRun(Record& record, const RunSettings& settings) {
    try {
        if (!settings.noRecord) CloseRecord(record);
    } catch (const Ending& ending) {
        return Conclude(ending);
    }
    return Conclude(Ending::Normal(0));
}

}  // namespace

ProgramEnd RunSaver(SaverState& state, Record& record, Console& console, Random& random,
                    const RunSettings& settings) {
    const WatchedReads watch(record, console);
    ProgramEnd end;
    try {
        StartUp(state, record, console, random, settings);
        const EdgesWatched edges(console.screen(), state.replaying);
        RunFrameLoop(state, record, console, random, settings);
    } catch (const Ending& ending) {
        end = EndRun(ending, record);
    } catch (const RunShown&) {
        end = EndShownRun(record, settings);
    }
    end.complaint += InUseNotice(record);
    return end;
}

}  // namespace devuva
