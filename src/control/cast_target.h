// A cast is never written over the record of its own run: the cast file is
// renamed onto its name once whole, which would put the cast where the
// record was (the one a replay reads, or the one a live run has written).
#pragma once

#include <optional>
#include <string>

namespace devuva {

// The usage error when the cast's file and the record are the same file,
// whatever their spelling: compared by device and inode, links followed,
// where both are there; else by the device and inode of the directory and
// the last name. Nothing when they differ.
std::optional<std::string> CastOntoRecord(const std::string& cast, const std::string& record);

}  // namespace devuva
