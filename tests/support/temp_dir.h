// Runs a test or a benchmark inside a fresh temporary directory (under
// DEVUVA_TEST_TMP, TMPDIR or /tmp), since the record's name has no path; the
// directory is removed and the old one restored afterwards.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace devuva::testing_support {

class TempDir {
  public:
    TempDir() : old_(std::filesystem::current_path()) {
        const char* base = std::getenv("DEVUVA_TEST_TMP");
        if (base == nullptr) base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/devuva-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        path_ = pattern;
        std::filesystem::current_path(path_);
    }
    ~TempDir() {
        std::filesystem::current_path(old_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path old_;
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

inline bool Exists(const std::string& name) {
    return std::filesystem::exists(name);
}

}  // namespace devuva::testing_support
