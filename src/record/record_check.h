// The check every record statement ends with, once the statement is done: it
// takes the file's result and, after a failure, ends the program through the
// fatal I/O error report at the statement's own site, with a line that says
// for a person what failed.
#pragma once

#include "record/record.h"
#include "runtime/ending.h"

namespace devuva {

void CheckRecord(Record& record, CheckSite site);

}  // namespace devuva
