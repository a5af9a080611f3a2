#include "control/saver.h"

#include "control/frame_loop.h"
#include "control/setup_dialogue.h"
#include "display/palette.h"
#include "motion/motion.h"
#include "record/record.h"
#include "record/replay_reader.h"
#include "record/watched_reads.h"

namespace devuva {

namespace {

[[noreturn]] void StartAndRun(SaverState& state, Console& console, Random& random,
                              const RunSettings& settings) {
    state.banner.blinkCount = 0;
    state.replaying = false;
    BindRecord(state.record, settings.recordName);
    RunSetupDialogue(state, console, settings.preset);
    if (!state.replaying) CreateRecord(state.record);
    SeedRandom(random, console.device().Now());
    PickStart(state.item, random);
    if (settings.keepInside && !state.replaying)
        PutInField(state.item, FieldFor(state.shownText.length));
    state.colouring.colour = palette::kLightGrey;
    if (state.replaying) CountRecordLines(state.record, state.progress);
    RunFrameLoop(state, console, random, settings);
}

ProgramEnd RunToItsEnd(SaverState& state, Console& console, Random& random,
                       const RunSettings& settings) {
    try {
        StartAndRun(state, console, random, settings);
    } catch (const Ending& ending) {
        switch (ending.cause) {
            case Ending::Cause::kBreakTyped:
            case Ending::Cause::kBreakRaised:
            case Ending::Cause::kSignal:
            case Ending::Cause::kTerminalGone:
                state.record.recordFile.SaveBuffered();
                break;
            case Ending::Cause::kFatalIo:
                state.record.recordFile.Abandon();
                break;
            case Ending::Cause::kNormal:
                break;
        }
        return Conclude(ending);
    } catch (const RunShown&) {
        try {
            CloseRecord(state.record);
        } catch (const Ending& ending) {
            return Conclude(ending);
        }
        return Conclude(Ending::Normal(0));
    }
}

}  // namespace

ProgramEnd RunSaver(SaverState& state, Console& console, Random& random,
                    const RunSettings& settings) {
    const WatchedReads watch(state.record, console);
    ProgramEnd end = RunToItsEnd(state, console, random, settings);
    end.complaint += UnrecordedNotice(state.record);
    return end;
}

}  // namespace devuva
