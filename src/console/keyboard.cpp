#include "console/keyboard.h"

namespace devuva {

void Keyboard::Flush() {
    keys_.Clear();
    pendingScan = 0;
}

}  // namespace devuva
