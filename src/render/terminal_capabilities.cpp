/*
 * Joins the strings that hand the terminal back and fills templates through a stored function.
 */
#include "render/terminal_capabilities.h"

namespace devuva {

std::string TerminalCapabilities::GiveBack() const {
    std::string bytes;
    // Colours are reset before clear, which may fill the screen with the background in force.
    for (const TerminalString* seq : {&sgr0, &origPair, &cnorm, &clear})
        bytes.append(seq->View());
    bytes.append(leaveScreen);
    return bytes;
}

TerminalString TerminalCapabilities::Format(const std::string& pattern, int first,
                                            int second) const {
    if (pattern.empty() || fillIn == nullptr) return {};
    return fillIn(pattern.c_str(), first, second);
}

}  // namespace devuva
