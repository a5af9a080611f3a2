// What the benchmarks share: a private temporary directory to work in (the
// record's name has no path), the peak resident memory so far, and a record
// of valid content (a column then a row a frame, each and CR LF) written in
// pieces, so that making a large one costs no memory.
#pragma once

#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/random.h"

namespace devuva::bench {

class BenchDir {
  public:
    BenchDir() : old_(std::filesystem::current_path()) {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/devuva-bench-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~BenchDir() {
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    BenchDir(const BenchDir&) = delete;
    BenchDir& operator=(const BenchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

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
