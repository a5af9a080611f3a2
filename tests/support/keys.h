// Key sequences for scripts: characters as keys, and sequences joined.
#pragma once

#include <string_view>
#include <vector>

#include "support/scripted_device.h"

namespace devuva::testing_support {

inline Key K(char c) {
    return CharKey(static_cast<uint8_t>(c));
}

inline std::vector<Key> Keys(std::string_view text) {
    std::vector<Key> keys;
    for (char c : text)
        keys.push_back(K(c));
    return keys;
}

inline std::vector<Key> operator+(std::vector<Key> a, const std::vector<Key>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

}  // namespace devuva::testing_support
