/*
 * Rebuilds a command line from a run's settings by appending one option after another to the
 * program's name, in a fixed order. Numbers go in as they are, while the text and the record's
 * name are quoted for the shell first. An answer the preset leaves unset adds nothing.
 */
#include "control/cast_title.h"

#include <string_view>

#include "console/cp437.h"
#include "control/option_table.h"
#include "runtime/utf8.h"

namespace devuva {

namespace {

// A word as the shell takes it back: bare when nothing in it is special,
// else in single quotes, a quote inside as '\''.
std::string ShellWord(std::string_view word) {
    constexpr std::string_view kBare =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-+./:,@%=";
    // An empty word needs the quotes too, or the shell would pass no argument for it.
    if (!word.empty() && word.find_first_not_of(kBare) == std::string_view::npos)
        return std::string(word);
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'') {
            // Closes the quotes, adds an escaped quote and opens them again: it's becomes
            // 'it'\''s'.
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// The text in UTF-8, each character its code page 437 glyph.
std::string Glyphs(std::string_view text) {
    std::string glyphs;
    for (char code : text)
        AppendUtf8(glyphs, Cp437Glyph(static_cast<uint8_t>(code)));
    return glyphs;
}

}  // namespace

std::string CastTitle(const RunSettings& settings, ScreenSize size) {
    using enum OptionId;
    const Preset& preset = settings.preset;
    const RunSettings defaults;
    std::string title = "devuva";
    // An empty value stands for an option without one; an empty text still shows, as ShellWord has
    // made it two quotes.
    const auto add = [&](OptionId option, const std::string& value = {}) {
        title += " " + Spelling(option);
        if (!value.empty()) title += " " + value;
    };
    if (preset.mode) add(kMode, std::to_string(*preset.mode));
    // noRecord counts only where replay is set and false, so a replay is always named as one.
    if (preset.replay) add(*preset.replay ? kReplay : settings.noRecord ? kNoRecord : kLive);
    if (preset.item == Preset::Item::kCross) add(kCross);
    if (preset.item == Preset::Item::kText) add(kText, ShellWord(Glyphs(preset.text)));
    if (settings.keepInside) add(kKeepInside);
    if (settings.startColour != defaults.startColour)
        add(kColour, std::to_string(settings.startColour));
    // The name keeps its own bytes: unlike the text, it is not held in code page 437.
    if (settings.recordName != defaults.recordName) add(kRecord, ShellWord(settings.recordName));
    if (settings.delayMs != defaults.delayMs) add(kDelay, std::to_string(settings.delayMs));
    if (settings.trail != defaults.trail) add(kTrail, std::to_string(settings.trail));
    if (settings.fill) {
        add(kFill);
        add(kSize, std::to_string(size.columns) + "x" + std::to_string(size.rows));
    }
    return title;
}

}  // namespace devuva
