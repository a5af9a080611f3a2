/*
 * Turns the terminal's move templates into ready strings and picks the shortest for a given step.
 * Place has to come first: it empties the tables for the new size and position, then fills them
 * ahead where the cells fit. Cup answers from the split parts when they were made and from the
 * whole-string table otherwise. The views handed out point into this object's or the capabilities'
 * storage, so a later call may overwrite what an earlier one returned.
 */
#include "render/cursor_moves.h"

#include <algorithm>
#include <cstring>

namespace devuva {

void CursorMoves::Place(const ScreenPlacement& place, ScreenSize screen) {
    place_ = place;
    columns_ = screen.columns;
    const auto columns = static_cast<std::size_t>(screen.columns);
    split_.Forget();
    cup_.Forget(columns * static_cast<std::size_t>(screen.rows));
    hpa_.Forget(columns);
    // A count is its own index and may equal the full width: from behind column 79 back to column
    // 0 is 80, so 81 slots are needed.
    cuf_.Forget(columns + 1);
    cub_.Forget(columns + 1);
    MakeMoves();
}

void CursorMoves::MakeMoves() {
    // With shared slots, strings made ahead would push each other out. 80x25 is 2000 cells and
    // fits the 2048 slots; 100x25 is 2500 and does not.
    if (cup_.Shared()) return;
    if (!split_.Make(caps_, place_, columns_)) {
        // With no split made, Cup fills the whole-string table; its return value is not needed
        // here.
        for (int row = 0; row < place_.rows; ++row)
            for (int column = 0; column < columns_; ++column)
                Cup(column, row);
    }
    if (caps_.hpa.empty()) return;
    for (int column = 0; column < columns_; ++column)
        Hpa(column);
}

std::string_view CursorMoves::Cup(int column, int row) {
    if (split_.Made()) return split_.Get(column, row);
    return cup_.Get(caps_, static_cast<std::size_t>(row * columns_ + column), caps_.cup,
                    place_.top + row, place_.left + column);
}

std::string_view CursorMoves::Hpa(int column) {
    return hpa_.Get(caps_, static_cast<std::size_t>(column), caps_.hpa, place_.left + column);
}

std::string_view CursorMoves::Cuf(int count) {
    if (count == 1 && !caps_.cuf1.Empty()) return caps_.cuf1.View();
    return cuf_.Get(caps_, static_cast<std::size_t>(count), caps_.cuf, count);
}

std::string_view CursorMoves::Cub(int count) {
    if (count == 1 && !caps_.cub1.Empty()) return caps_.cub1.View();
    return cub_.Get(caps_, static_cast<std::size_t>(count), caps_.cub, count);
}

// Candidates replace the best only when strictly shorter, so a tie keeps the earlier one. The view
// from Cup stays good meanwhile because the other moves never write to the split's joined string.
std::string_view CursorMoves::Cheapest(int atColumn, int atRow, int column, int row) {
    std::string_view best = Cup(column, row);
    const auto consider = [&](std::string_view seq) {
        if (!seq.empty() && (best.empty() || seq.size() < best.size())) best = seq;
    };
    // Home and carriage return go to the terminal's own corner and first column, so they fit only
    // a screen that starts there.
    if (column == 0 && row == 0 && place_.left == 0 && place_.top == 0) consider(caps_.home.View());
    if (atRow != row || atColumn < 0) return best;
    if (column == 0 && place_.left == 0) consider(caps_.carriageReturn.View());
    if (!caps_.hpa.empty()) consider(Hpa(column));
    consider(column > atColumn ? Cuf(column - atColumn) : Cub(atColumn - column));
    return best;
}

template <std::size_t N>
void CursorMoves::MoveStrings<N>::Forget(std::size_t count) {
    shared_ = count > N;
    // Clearing the made bits is enough, as entries are not read without them. 81 indexes need (81
    // + 63) / 64 = 2 words.
    std::fill_n(made_.words, shared_ ? kWords : (count + 63) / 64, uint64_t{0});
}

template <std::size_t N>
std::string_view CursorMoves::MoveStrings<N>::Get(const TerminalCapabilities& caps,
                                                  std::size_t index, const std::string& pattern,
                                                  int first, int second) {
    // When shared, index 2100 of 2048 slots lands in slot 52, as index 52 does; held_ tells them
    // apart. It is written only when shared, so it is read only then, after the made bit.
    const std::size_t slot = shared_ ? index % N : index;
    Entry& entry = slots_.all[slot];
    const bool made = (made_.words[slot / 64] >> (slot % 64)) & 1u;
    if (made && (!shared_ || held_.index[slot] == index)) return {entry.text, entry.len};
    const TerminalString text = caps.Format(pattern, first, second);
    // An oversized string leaves the slot and its bit alone, so another index's string there
    // remains valid. The view lasts until the next oversized one.
    if (text.len > sizeof entry.text) {
        tooLong_ = text;
        return tooLong_.View();
    }
    std::memcpy(entry.text, text.text, text.len);
    entry.len = text.len;
    made_.words[slot / 64] |= uint64_t{1} << (slot % 64);
    if (shared_) held_.index[slot] = static_cast<uint16_t>(index);
    return {entry.text, entry.len};
}

bool CursorMoves::SplitMoves::Make(const TerminalCapabilities& caps, const ScreenPlacement& place,
                                   int columns) {
    // Stays false until every cell has passed, so parts left by a failed attempt are never used.
    made_ = false;
    if (place.rows <= 0 || place.rows > kMostRows || columns <= 0 || columns > kMostColumns)
        return false;
    const auto keep = [](Part& part, std::string_view bytes) {
        if (bytes.size() > sizeof part.text) return false;
        std::memcpy(part.text, bytes.data(), bytes.size());
        part.len = static_cast<uint8_t>(bytes.size());
        return true;
    };
    for (int row = 0; row < place.rows; ++row) {
        const int terminalRow = place.top + row;
        // The row's part: what its first and last cells' strings begin with.
        const TerminalString first = caps.Format(caps.cup, terminalRow, place.left);
        const TerminalString last = caps.Format(caps.cup, terminalRow, place.left + columns - 1);
        const std::string_view a = first.View(), b = last.View();
        // On row 12 of 80 columns, "ESC[12;1H" and "ESC[12;80H" share "ESC[12;", leaving "1H" and
        // "80H". In a single column both strings are the same, nothing is left for the column
        // part, and the split is refused.
        std::size_t common = 0;
        while (common < a.size() && common < b.size() && a[common] == b[common])
            ++common;
        Part& rowPart = parts_.all.rows[row];
        if (a.empty() || !keep(rowPart, a.substr(0, common))) return false;
        for (int column = 0; column < columns; ++column) {
            const TerminalString made = caps.Format(caps.cup, terminalRow, place.left + column);
            const std::string_view whole = made.View();
            if (whole.substr(0, common) != rowPart.View() || whole.size() == common) return false;
            Part& columnPart = parts_.all.columns[column];
            // The first row sets the column parts; each later row must give the same ones.
            if (row == 0) {
                if (!keep(columnPart, whole.substr(common))) return false;
            } else if (whole.substr(common) != columnPart.View()) {
                return false;
            }
        }
    }
    made_ = true;
    return true;
}

// Valid only after Make returned true, for cells within its size: nothing is checked here. Each
// call rewrites joined_, ending the previous view.
std::string_view CursorMoves::SplitMoves::Get(int column, int row) {
    const Part& rowPart = parts_.all.rows[row];
    const Part& columnPart = parts_.all.columns[column];
    std::memcpy(joined_.text, rowPart.text, rowPart.len);
    std::memcpy(joined_.text + rowPart.len, columnPart.text, columnPart.len);
    joined_.len = static_cast<uint8_t>(rowPart.len + columnPart.len);
    return joined_.View();
}

}  // namespace devuva
