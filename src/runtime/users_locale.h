// The parts of the user's locale the program uses: the character set of keys,
// texts and the terminal (LC_CTYPE), and the language of the system's reasons
// (LC_MESSAGES). The others are never loaded: the program formats its own
// numbers and times, and each category costs pages of its own.
#pragma once

namespace devuva {

void TakeUsersLocale();

}  // namespace devuva
