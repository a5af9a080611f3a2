#include "console/keyboard.h"

namespace devuva {

void Keyboard::Push(Key key) {
    if (count_ == kCapacity) return;
    keys_[(head_ + count_) % kCapacity] = key;
    ++count_;
}

bool Keyboard::Pop(Key& key) {
    if (count_ == 0) return false;
    key = keys_[head_];
    head_ = (head_ + 1) % kCapacity;
    --count_;
    return true;
}

void Keyboard::Flush() {
    head_ = 0;
    count_ = 0;
    pendingScan = 0;
}

}  // namespace devuva
