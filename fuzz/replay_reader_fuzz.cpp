// Arbitrary bytes as a stored record, replayed by the whole program on the
// scripted device: mode 0, Enter for the replay, the "X", and a key long
// after the last frame could have been drawn. A record is either replayed to
// its end (status 0) or refused by the counting pass with error 106; nothing
// else may happen, the replay may not run on past its lines, and the record
// stays as it was.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>

#include "console/console.h"
#include "control/saver.h"
#include "fuzz_check.h"
#include "record/record.h"
#include "record/record_file.h"
#include "support/scripted_device.h"

namespace {

// Keeps one run short: a record this long has at most this many lines, and
// the program draws one frame for every two.
constexpr std::size_t kMaxRecord = 4096;

std::string ReadRecord() {
    std::ifstream in(devuva::kRecordName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace devuva;
    if (size > kMaxRecord) return -1;
    fuzz::EnterPrivateDir();
    const std::string record(reinterpret_cast<const char*>(data), size);
    std::ofstream(kRecordName, std::ios::binary | std::ios::trunc) << record;

    // Every frame but the last pauses once, so the key comes after any replay
    // that keeps to its lines; one that does not runs into the stop.
    const uint64_t keyAtMs = (size + 10) * devuva::kFrameMs;
    ScriptedDevice device;
    device.Type("0\r0").TypeAt(keyAtMs, " ").StopAt(keyAtMs + 10 * devuva::kFrameMs);
    Console console(device);
    SaverState state;
    Record positions;
    Random random;
    ProgramEnd end;
    try {
        end = RunSaver(state, positions, console, random);
    } catch (const ScriptExhausted&) {
        fuzz::Broken("the replay ran on past its record", __FILE__, __LINE__);
    }

    FUZZ_CHECK(state.replaying);
    if (end.status == 0) {
        FUZZ_CHECK(end.cause == Ending::Cause::kNormal);
        FUZZ_CHECK(state.progress.recordLines >= 1);
        // Counting and replaying take the same steps over the same bytes, so
        // a count of n lines is replayed in n/2 frames, the last one maybe
        // with row 0.
        FUZZ_CHECK(state.progress.framesPlayed == (state.progress.recordLines + 1) / 2);
        FUZZ_CHECK(device.pauses + 1 == static_cast<uint64_t>(state.progress.framesPlayed));
        FUZZ_CHECK(device.nowMs == keyAtMs);
    } else {
        // A token that is not a number is met by the counting pass first.
        FUZZ_CHECK(end.status == 106);
        FUZZ_CHECK(end.cause == Ending::Cause::kFatalIo);
        FUZZ_CHECK(end.farewell.rfind("Runtime error 106 at ", 0) == 0);
        FUZZ_CHECK(end.farewell == FormatRuntimeError(106, check_sites::kCountLine));
        FUZZ_CHECK(state.progress.framesPlayed == 0);
    }
    FUZZ_CHECK(ReadRecord() == record);
    return 0;
}
