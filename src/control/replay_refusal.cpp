/*
 * Probes the record for a replay with every question preset, and turns a failed open into an exit
 * status and a complaint.
 */
#include "control/replay_refusal.h"

#include <string>

#include "record/record.h"
#include "runtime/io_error.h"

namespace devuva {

std::optional<Refusal> RefuseUnreadableReplay(const RunSettings& settings, Record& record) {
    const Preset& preset = settings.preset;
    // Complete() comes first because it proves replay holds a value before it is dereferenced.
    if (!preset.Complete() || !*preset.replay) return std::nullopt;
    // The same test as the question screen's.
    std::string reason;
    const uint16_t error = ProbeRecord(record, settings.recordName, reason);
    if (error == kIoOk) return std::nullopt;
    return Refusal{error, "devuva: cannot replay '" + settings.recordName + "': " + reason + "\n"};
}

}  // namespace devuva
