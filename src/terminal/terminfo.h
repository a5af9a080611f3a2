// The terminfo database of the terminal library, behind a few calls. This is
// the one file that includes the library's header: its capability macros
// (lines, columns, bell and some five hundred more) would otherwise take over
// ordinary names wherever it is seen.
#pragma once

namespace devuva::terminfo {

enum class Loaded { kYes, kUnknownType, kNoDatabase };

// Makes the entry of terminal type term the one in force; fd is the terminal
// it is for (any descriptor, or -1).
Loaded Load(const char* term, int fd);
// As Load, for no terminal, from the directories the terminal library was
// built with alone: the user's own entries (TERMINFO, TERMINFO_DIRS,
// ~/.terminfo, and a termcap's TERMCAP and TERMPATH) are set aside for the
// call and put back after it.
Loaded LoadInstalled(const char* term);
// Lets the entry in force go.
void Release();

// The entry in force's capabilities: a string (null when missing), a number
// (negative when missing), a flag.
const char* String(const char* name);
int Number(const char* name);
bool Flag(const char* name);
// A string with its parameters filled in (tparm), held until the next call;
// needs no entry in force.
const char* Format(const char* pattern, int first, int second = 0);

}  // namespace devuva::terminfo
