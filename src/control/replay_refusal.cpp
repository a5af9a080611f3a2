#include "control/replay_refusal.h"

#include <string>

#include "record/record.h"
#include "runtime/io_error.h"

namespace devuva {

std::optional<Refusal> RefuseUnreadableReplay(const RunSettings& settings) {
    const Preset& preset = settings.preset;
    if (!preset.Complete() || !*preset.replay) return std::nullopt;
    // The same test as the question screen's, on a record of its own.
    static Record probe;
    BindRecord(probe, settings.recordName);
    std::string reason;
    const uint16_t error = TryOpenRecord(probe, &reason);
    if (error == kIoOk) {
        probe.recordFile.Abandon();
        return std::nullopt;
    }
    return Refusal{error, "devuva: cannot replay '" + settings.recordName + "': " + reason + "\n"};
}

}  // namespace devuva
