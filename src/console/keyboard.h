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

    // The scan code of a key without a character, kept for the next read.
    bool ScanPending() const { return pendingScan_ != 0; }
    void KeepScan(uint8_t scan) { pendingScan_ = scan; }
    // The pending scan code, forgotten as it is taken.
    uint8_t TakeScan() {
        const uint8_t scan = pendingScan_;
        pendingScan_ = 0;
        return scan;
    }

    void RequestBreak() { breakRequested_ = true; }
    bool BreakRequested() const { return breakRequested_; }
    void ClearBreak() { breakRequested_ = false; }

  private:
    RingBuffer<Key, kCapacity> keys_;
    uint8_t pendingScan_ = 0;  // 0 when there is none
    bool breakRequested_ = false;
};

}  // namespace devuva
