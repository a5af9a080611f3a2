// A replay asked for with every question answered shows no question screen
// where a missing record could be told, so it is refused before the
// terminal is taken: one line on standard error and the file's error number.
#pragma once

#include <optional>
#include <string>

#include "control/run_settings.h"
#include "record/record.h"

namespace devuva {

struct Refusal {
    int status;             // the error number of the failed open
    std::string complaint;  // the line for standard error, with its line end
};

// Nothing when the run may start: not such a replay, or its record opens.
// The test is made on the run's own record, left closed.
std::optional<Refusal> RefuseUnreadableReplay(const RunSettings& settings, Record& record);

}  // namespace devuva
