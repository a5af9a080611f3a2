// The keyboard as the program sees it: a queue of keys, each a character code
// and a scan code (a key without a character, such as a function, cursor or
// Alt key, has code 0), the scan code kept for the next read, and the break
// request that Ctrl-C raises.
#pragma once

#include <cstddef>
#include <cstdint>

#include "runtime/ring_buffer.h"

namespace devuva {

struct Key {
    uint8_t code = 0;  // character code; 0 for a key without one
    uint8_t scan = 0;  // scan code, which a key without a character code is known by
    bool operator==(const Key&) const = default;
};

class Keyboard {
  public:
    static constexpr std::size_t kCapacity = 256;

    // Queues a key; a full queue drops it, as a full key buffer did.
    void Push(Key key) { keys_.Push(key); }
    bool Pop(Key& key) { return keys_.Pop(key); }
    bool Empty() const { return keys_.Empty(); }
    // Empties the queue and forgets a pending scan code.
    void Flush();

    // The scan code that the next read returns at once; 0 when there is none.
    uint8_t pendingScan = 0;

    void RequestBreak() { breakRequested_ = true; }
    bool BreakRequested() const { return breakRequested_; }
    void ClearBreak() { breakRequested_ = false; }

  private:
    RingBuffer<Key, kCapacity> keys_;
    bool breakRequested_ = false;
};

}  // namespace devuva
