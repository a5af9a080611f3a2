/*
 * Keeps one terminfo entry in force, which is the terminal library's own process-wide state, and
 * answers questions about it. String, Number and Flag need a successful load first, while Format
 * works from the pattern alone.
 */
#include "terminal/terminfo.h"

#include <term.h>

#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

namespace devuva::terminfo {

namespace {

// Where the terminal library looks before, or beside, its own directories.
constexpr const char* kUsersPlaces[] = {"TERMINFO", "TERMINFO_DIRS", "HOME", "TERMCAP", "TERMPATH"};

}  // namespace

Loaded Load(const char* term, int fd) {
    // With an error slot, setupterm reports an unknown terminal instead of
    // ending the process.
    int status = 0;
    if (setupterm(term, fd, &status) == 0) return Loaded::kYes;
    return status == 0 ? Loaded::kUnknownType : Loaded::kNoDatabase;
}

Loaded LoadInstalled(const char* term) {
    constexpr std::size_t kPlaces = std::size(kUsersPlaces);
    std::optional<std::string> saved[kPlaces];
    for (std::size_t i = 0; i < kPlaces; ++i) {
        if (const char* value = std::getenv(kUsersPlaces[i])) saved[i] = value;
        // The value is copied before this call, which may free the text getenv pointed to.
        unsetenv(kUsersPlaces[i]);
    }
    const Loaded loaded = Load(term, -1);
    for (std::size_t i = 0; i < kPlaces; ++i)
        if (saved[i]) setenv(kUsersPlaces[i], saved[i]->c_str(), 1);
    return loaded;
}

void Release() {
    // Detached first, so the library is not left pointing at freed memory.
    TERMINAL* entry = set_curterm(nullptr);
    if (entry != nullptr) del_curterm(entry);
}

const char* String(const char* name) {
    char* text = tigetstr(name);
    // The library answers -1 for a name that is no string capability and null for one the entry
    // lacks; callers get null for both.
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return nullptr;
    return text;
}

int Number(const char* name) {
    return tigetnum(name);
}

bool Flag(const char* name) {
    return tigetflag(name) > 0;
}

const char* Format(const char* pattern, int first, int second) {
    return tiparm(pattern, first, second);
}

}  // namespace devuva::terminfo
