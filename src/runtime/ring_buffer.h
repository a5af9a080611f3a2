// A queue of at most N values held in place: the oldest comes out first, and
// a full queue takes nothing more, so its memory is fixed whatever comes in.
#pragma once

#include <array>
#include <cstddef>

namespace devuva {

template <typename T, std::size_t N>
class RingBuffer {
  public:
    static_assert(N > 0);

    // False, with nothing kept, when the queue is full.
    bool Push(const T& value) {
        if (count_ == N) return false;
        values_[(head_ + count_) % N] = value;
        ++count_;
        return true;
    }
    bool Pop(T& value) {
        if (count_ == 0) return false;
        value = values_[head_];
        head_ = (head_ + 1) % N;
        --count_;
        return true;
    }
    // The newest value; only on a queue that is not empty.
    T& Newest() { return values_[(head_ + count_ - 1) % N]; }
    bool Empty() const { return count_ == 0; }
    void Clear() {
        head_ = 0;
        count_ = 0;
    }

  private:
    std::array<T, N> values_{};
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

}  // namespace devuva
