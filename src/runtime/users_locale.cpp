/*
 * Sets two locale categories from the environment and leaves the rest.
 */
#include "runtime/users_locale.h"

#include <clocale>

namespace devuva {

void TakeUsersLocale() {
    std::setlocale(LC_CTYPE, "");
    std::setlocale(LC_MESSAGES, "");
}

}  // namespace devuva
