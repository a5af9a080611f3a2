/*
 * Flushing leaves a break request standing; ActOnBreak clears that itself.
 */
#include "console/keyboard.h"

namespace devuva {

void Keyboard::Flush() {
    keys_.Clear();
    pendingScan_ = 0;
}

}  // namespace devuva
