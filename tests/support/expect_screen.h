// A whole screen compared as text. The text is the screen as a user reads
// it: a line a row, each cell's code page 437 glyph in UTF-8, the blanks at
// a line's end dropped. A wanted screen is written the same way, as a raw
// literal that begins on the line after its opening quote: a leading line
// end, then the rows from the top; rows left out at the bottom are blank.
// On a difference every row is printed with its number, the wanted row after
// "-" and the shown one after "+" where they differ.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.h"
#include "console/screen.h"
#include "runtime/utf8.h"

namespace devuva::testing_support {

inline std::string TrimRight(std::string_view line) {
    const std::size_t end = line.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? "" : line.substr(0, end + 1));
}

// Codes as the screen shows them.
inline std::string GlyphsOf(std::string_view codes) {
    std::string text;
    for (char code : codes)
        AppendUtf8(text, Cp437Glyph(static_cast<uint8_t>(code)));
    return text;
}

// One row as the user reads it, trailing blanks dropped.
inline std::string ShownRow(const Screen& screen, int row) {
    std::string line;
    for (int column = 1; column <= screen.Columns(); ++column)
        AppendUtf8(line, Cp437Glyph(screen.At(column, row).code));
    return TrimRight(line);
}

// The screen's text in the form of a wanted screen.
inline std::string ScreenText(const Screen& screen) {
    std::string text;
    for (int row = 1; row <= screen.Rows(); ++row)
        text += "\n" + ShownRow(screen, row);
    return text;
}

// The attributes, one line a row of two hex digits a cell, for goldens
// where the colours are the point.
inline std::string AttrText(const Screen& screen) {
    std::string text;
    char hex[4];
    for (int row = 1; row <= screen.Rows(); ++row) {
        for (int column = 1; column <= screen.Columns(); ++column) {
            std::snprintf(hex, sizeof hex, "%02X", screen.At(column, row).attr);
            if (column > 1) text += ' ';
            text += hex;
        }
        text += '\n';
    }
    return text;
}

// A wanted screen from the rows that are not blank, for tables whose cases
// differ in a row or two.
inline std::string ScreenOfRows(const std::map<int, std::string>& rows) {
    std::string text;
    const int last = rows.empty() ? 0 : rows.rbegin()->first;
    for (int row = 1; row <= last; ++row) {
        const auto at = rows.find(row);
        text += "\n" + (at == rows.end() ? std::string() : at->second);
    }
    return text;
}

// A failure is reported at the caller's line (the builtins, unlike
// std::source_location, are there in every compiler the project is built with).
inline void ExpectScreen(const Screen& screen, std::string_view want,
                         const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    auto fail = [&](const std::string& message) { ADD_FAILURE_AT(file, line) << message; };
    if (want.empty() || want.front() != '\n') {
        fail("a wanted screen begins with a line end, its first row on the next line");
        return;
    }
    std::vector<std::string> wanted;
    for (std::size_t at = 1; at < want.size();) {
        std::size_t end = want.find('\n', at);
        if (end == std::string_view::npos) end = want.size();
        wanted.push_back(TrimRight(want.substr(at, end - at)));
        at = end + 1;
    }
    const int rows = screen.Rows();
    if (wanted.size() > static_cast<std::size_t>(rows)) {
        fail("the wanted screen has " + std::to_string(wanted.size()) + " rows");
        return;
    }
    wanted.resize(static_cast<std::size_t>(rows));
    std::string diff;
    bool differs = false;
    char number[16];
    for (int row = 1; row <= rows; ++row) {
        const std::string& wantRow = wanted[static_cast<std::size_t>(row - 1)];
        const std::string shown = ShownRow(screen, row);
        std::snprintf(number, sizeof number, "%2d", row);
        if (shown == wantRow) {
            diff += std::string("  ") + number + " |" + shown + "\n";
            continue;
        }
        differs = true;
        diff += std::string("- ") + number + " |" + wantRow + "\n";
        diff += std::string("+ ") + number + " |" + shown + "\n";
    }
    if (differs) fail("the screen differs (- wanted, + shown):\n" + diff);
}

}  // namespace devuva::testing_support
