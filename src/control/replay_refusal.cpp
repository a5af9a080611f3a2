#include "control/replay_refusal.h"

#include <cerrno>
#include <cstring>

#include "record/record.h"
#include "runtime/io_error.h"

namespace devuva {

std::optional<Refusal> RefuseUnreadableReplay(const RunSettings& settings) {
    const Preset& preset = settings.preset;
    if (!preset.Complete() || !*preset.replay) return std::nullopt;
    // The same test as the question screen's, on a record of its own.
    static Record probe;
    BindRecord(probe, settings.recordName);
    errno = 0;
    const uint16_t error = TryOpenRecord(probe);
    // The layer calls nothing after the open that failed, so errno is still
    // the system's reason; a refusal of the layer's own leaves none.
    const int reason = errno;
    if (error == kIoOk) {
        probe.recordFile.Abandon();
        return std::nullopt;
    }
    std::string why = reason != 0 ? std::strerror(reason) : "not a regular file";
    return Refusal{error, "devuva: cannot replay '" + settings.recordName + "': " + why + "\n"};
}

}  // namespace devuva
