/*
 * Builds the bytes that hand the terminal back, and fills parameter templates through fillIn.
 */
#include "render/terminal_capabilities.h"

namespace devuva {

std::string TerminalCapabilities::GiveBack(std::string_view cursorAt) const {
    std::string bytes;
    bytes.append(sgr0.View());
    bytes.append(origPair.View());
    if (!HasAlternateScreen()) bytes.append(cursorAt);
    bytes.append(cnorm.View());
    if (HasAlternateScreen()) {
        // Cleared after sgr0 and origPair, so no leftover colour fills it, and before leaving,
        // while the alternate screen still shows.
        bytes.append(clear.View());
        bytes.append(leaveScreen);
    }
    return bytes;
}

TerminalString TerminalCapabilities::Format(const std::string& pattern, int first,
                                            int second) const {
    if (pattern.empty() || fillIn == nullptr) return {};
    return fillIn(pattern.c_str(), first, second);
}

}  // namespace devuva
