#include "control/cast_title.h"

#include <string_view>

#include "console/cp437.h"
#include "runtime/utf8.h"

namespace devuva {

namespace {

// A word as the shell takes it back: bare when nothing in it is special,
// else in single quotes, a quote inside as '\''.
std::string ShellWord(std::string_view word) {
    constexpr std::string_view kBare =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+./:,@%=";
    if (!word.empty() && word.find_first_not_of(kBare) == std::string_view::npos)
        return std::string(word);
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

std::string CastTitle(const RunSettings& settings, ScreenSize size) {
    const Preset& preset = settings.preset;
    std::string title = "devuva";
    if (preset.mode) title += " -m " + std::to_string(*preset.mode);
    if (preset.replay) title += *preset.replay ? " -r" : settings.noRecord ? " -n" : " -l";
    if (preset.item == Preset::Item::kCross) title += " -x";
    if (preset.item == Preset::Item::kText) {
        std::string text;
        for (char code : preset.text)
            AppendUtf8(text, Cp437Glyph(static_cast<uint8_t>(code)));
        title += " -t " + ShellWord(text);
    }
    if (settings.keepInside) title += " -k";
    if (settings.startColour != RunSettings{}.startColour)
        title += " -C " + std::to_string(settings.startColour);
    if (settings.recordName != RunSettings{}.recordName)
        title += " -f " + ShellWord(settings.recordName);
    if (settings.delayMs != kFrameMs) title += " -d " + std::to_string(settings.delayMs);
    if (settings.trail != 0) title += " -T " + std::to_string(settings.trail);
    if (settings.fill)
        title += " -F --size " + std::to_string(size.columns) + "x" + std::to_string(size.rows);
    return title;
}

}  // namespace devuva
