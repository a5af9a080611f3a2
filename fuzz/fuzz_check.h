// What the fuzz targets share: a broken invariant aborts with its reason, so
// libFuzzer keeps the input and the corpus runner fails; and a private working
// directory per process, since the record's name has no path.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace devuva::fuzz {

[[noreturn]] inline void Broken(const char* invariant, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: invariant broken: %s\n", file, line, invariant);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? void(0) : ::devuva::fuzz::Broken(#condition, __FILE__, __LINE__))

namespace detail {
inline std::string& PrivateDirPath() {
    static std::string path;
    return path;
}
inline void RemovePrivateDir() {
    const std::string& path = PrivateDirPath();
    if (path.empty()) return;
    ::unlink((path + "/Devuva.pos").c_str());
    ::rmdir(path.c_str());
}
}  // namespace detail

// Makes a fresh directory under DEVUVA_TEST_TMP (or TMPDIR, or /tmp) the
// working directory, once per process; it is removed when the process exits.
inline void EnterPrivateDir() {
    std::string& path = detail::PrivateDirPath();
    if (!path.empty()) return;
    const char* base = std::getenv("DEVUVA_TEST_TMP");
    if (base == nullptr) base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr ? base : "/tmp") + "/devuva-fuzz-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) {
        std::perror("devuva fuzz: private directory");
        std::abort();
    }
    path = pattern;
    std::atexit(detail::RemovePrivateDir);
}

}  // namespace devuva::fuzz
