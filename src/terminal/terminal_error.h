// The terminal cannot be used; the message is one line for the user.
#pragma once

#include <stdexcept>

namespace devuva {

struct TerminalError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

}  // namespace devuva
