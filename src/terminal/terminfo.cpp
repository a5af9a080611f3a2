#include "terminal/terminfo.h"

#include <term.h>

namespace devuva::terminfo {

Loaded Load(const char* term, int fd) {
    // With an error slot, setupterm reports an unknown terminal instead of
    // ending the process.
    int status = 0;
    if (setupterm(term, fd, &status) == 0) return Loaded::kYes;
    return status == 0 ? Loaded::kUnknownType : Loaded::kNoDatabase;
}

void Release() {
    TERMINAL* entry = set_curterm(nullptr);
    if (entry != nullptr) del_curterm(entry);
}

const char* String(const char* name) {
    char* text = tigetstr(name);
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
