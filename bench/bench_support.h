// What the benchmarks share: a private temporary directory to work in (the
// record's name has no path), the peak resident memory so far, and a record
// of valid content (a column then a row a frame, each and CR LF) written in
// pieces, so that making a large one costs no memory.
#pragma once

#include <sys/resource.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "runtime/random.h"
#include "support/temp_dir.h"

namespace devuva::bench {

// The tests' temporary directory, entered for the benchmark's lifetime.
using BenchDir = testing_support::TempDir;

// Peak resident memory of this process so far, in KiB.
inline long PeakRssKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Writes whole frames until the file holds at least `bytes`; returns the frames.
inline uint64_t WriteRecord(const std::string& name, uint64_t bytes, uint32_t seed = 1) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    Random random{seed};
    std::string piece;
    uint64_t written = 0;
    uint64_t frames = 0;
    while (written < bytes) {
        piece.clear();
        for (int i = 0; i < 4096 && written + piece.size() < bytes; ++i, ++frames) {
            piece += std::to_string(1 + RandomBelow(random, 79));
            piece += "\r\n";
            piece += std::to_string(1 + RandomBelow(random, 24));
            piece += "\r\n";
        }
        out.write(piece.data(), static_cast<std::streamsize>(piece.size()));
        written += piece.size();
    }
    return frames;
}

}  // namespace devuva::bench
