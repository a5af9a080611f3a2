// What a terminal can be told, as its terminfo entry gave it: the strings the
// frame writer sends (cursor moves, colours, attributes, erases), the
// attribute byte of every cell as the terminal's colours, and the bytes of
// every code page 437 glyph. Nothing here needs the terminal library's entry:
// the strings are kept, those that take a parameter as their template, with
// the function that fills a template in.
//
// Colours follow the PC palette's order on the terminal's: DOS colour
// 0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 is terminal colour
// 0 4 2 6 1 5 3 7 8 12 10 14 9 13 11 15. A terminal of 16 colours or more
// takes them as they are; with 8, a bright foreground is its low colour in
// bold; without colours the text still shows, a background as reverse video.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace devuva {

struct TerminalSize {
    int columns = 80;
    int rows = 25;
};

// Bytes to send, held in place: at most N - 1 of them.
template <std::size_t N>
struct ShortBytes {
    uint8_t len = 0;
    char text[N - 1] = {};
    std::string_view View() const { return {text, len}; }
    bool Empty() const { return len == 0; }
};

// A terminal string as sent, padding removed; empty when the terminal has
// none (or one too long to keep, which is as good as none).
using TerminalString = ShortBytes<24>;
// A glyph as sent: one byte, or up to three of UTF-8.
using Glyph = ShortBytes<4>;

// What the terminal is told for a cell: colours (-1 the terminal's own) and
// the attributes that only a reset turns off.
struct Rendition {
    int8_t foreground = -1;
    int8_t background = -1;
    bool bold = false;
    bool blink = false;
    bool reverse = false;
    bool operator==(const Rendition&) const = default;
};

struct TerminalCapabilities {
    TerminalSize size;          // as the entry (or LINES and COLUMNS) gives it
    bool autoMargin = false;    // writing the last column may wrap...
    bool lateWrap = false;      // ...unless the wrap waits for the next glyph
    bool moveInModes = true;    // cursor moves keep the attributes
    bool eraseColours = false;  // erasing fills with the background in force

    TerminalString sgr0, origPair, clear, home, carriageReturn, cuf1, cub1, bold, blink, reverse,
        civis, cnorm, bell, clearLine;
    // The alternate screen, entered and left; both empty on a terminal
    // without one (or without a way to leave it).
    std::string enterScreen, leaveScreen;
    std::array<TerminalString, 16> setForeground{};
    std::array<TerminalString, 16> setBackground{};
    std::array<Rendition, 256> renditions{};  // by attribute byte
    std::array<Glyph, 256> glyphs{};          // by code

    // Templates of the strings that take a parameter; empty when missing.
    std::string cup, hpa, cuf, cub;
    // Fills a template's parameters in (tparm's order: the row before the
    // column for cup), padding removed; given by whoever read the entry.
    TerminalString (*fillIn)(const char* pattern, int first, int second) = nullptr;

    bool HasAlternateScreen() const { return !leaveScreen.empty(); }
    // What gives the terminal back as every ending leaves it: attributes
    // reset to the terminal's own colours and the cursor shown; then, with
    // an alternate screen, the screen cleared and the alternate screen left;
    // without one, the screen kept as the program left it and the cursor
    // put where cursorAt moves it (the console's cursor), so whatever comes
    // next is written there.
    std::string GiveBack(std::string_view cursorAt = {}) const;

    // The string of a template with its parameters; empty for a missing
    // template.
    TerminalString Format(const std::string& pattern, int first, int second = 0) const;
};

}  // namespace devuva
