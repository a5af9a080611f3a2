#include "runtime/ending.h"

#include <cstdio>

namespace devuva {

std::string FormatRuntimeError(uint16_t error, CheckSite site) {
    char line[64];
    std::snprintf(line, sizeof line, "Runtime error %03u at %04X:%04X.\r\n", error % 1000u,
                  site.segment, site.offset);
    return line;
}

void FailIo(uint16_t error, CheckSite site) {
    throw ProgramEnd{ProgramEnd::Kind::kFatal, error, FormatRuntimeError(error, site)};
}

}  // namespace devuva
