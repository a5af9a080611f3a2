// The cursor's moves are chosen per changed cell: none when it stands there
// already, else the shortest of an absolute move, a move along the row
// (forward, back, to a column, carriage return) and sending the unchanged
// cells in between again when they need no colour change. Colours are
// changed by only the parameters that differ, or by a reset and the full set
// when an attribute must go off or that is shorter.
#include "render/frame_writer.h"

#include <algorithm>
#include <cstring>

namespace devuva {

namespace {

constexpr char kNotice[] = "devuva needs a terminal of at least 80x24";

}  // namespace

FrameWriter::FrameWriter(const TerminalCapabilities& caps, TerminalSize size) : caps_(caps) {
    out_.reserve(16384);
    Place(size, ScreenSize{});
}

void FrameWriter::Place(TerminalSize size, ScreenSize screen) {
    size_ = size;
    screen_ = screen;
    place_ = PlaceScreen(size, screen);
    // The screen may stand elsewhere now.
    split_.Forget();
    cup_.Forget(ShownCells());
    hpa_.Forget(static_cast<std::size_t>(screen_.columns));
    cuf_.Forget(static_cast<std::size_t>(screen_.columns) + 1);
    cub_.Forget(static_cast<std::size_t>(screen_.columns) + 1);
    MakeMoves();
}

// Every cell's cursor string of an 80x25 screen is made as the screen takes
// its place, not when a frame first needs it: a frame after a sleep pays for
// the terminal library's formatting many times over. A larger screen's share
// their slots, and are made as frames need them. Where the strings part into
// a row's and a column's, only the parts are kept.
void FrameWriter::MakeMoves() {
    if (cup_.Shared()) return;
    if (!split_.Make(caps_, place_, screen_.columns)) {
        for (int row = 0; row < place_.rows; ++row)
            for (int column = 0; column < screen_.columns; ++column)
                Cup(column, row);
    }
    if (caps_.hpa.empty()) return;
    for (int column = 0; column < screen_.columns; ++column)
        Hpa(column);
}

template <std::size_t N>
void FrameWriter::MoveStrings<N>::Forget(std::size_t count) {
    shared_ = count > N;
    std::fill_n(made_.words, shared_ ? kWords : (count + 63) / 64, uint64_t{0});
}

template <std::size_t N>
std::string_view FrameWriter::MoveStrings<N>::Get(const TerminalCapabilities& caps,
                                                  std::size_t index, const std::string& pattern,
                                                  int first, int second) {
    const std::size_t slot = shared_ ? index % N : index;
    Entry& entry = slots_.all[slot];
    const bool made = (made_.words[slot / 64] >> (slot % 64)) & 1u;
    if (made && (!shared_ || held_.index[slot] == index)) return {entry.text, entry.len};
    const TerminalString text = caps.Format(pattern, first, second);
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

bool FrameWriter::SplitMoves::Make(const TerminalCapabilities& caps, const ScreenPlacement& place,
                                   int columns) {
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

std::string_view FrameWriter::SplitMoves::Get(int column, int row) {
    const Part& rowPart = parts_.all.rows[row];
    const Part& columnPart = parts_.all.columns[column];
    std::memcpy(joined_.text, rowPart.text, rowPart.len);
    std::memcpy(joined_.text + rowPart.len, columnPart.text, columnPart.len);
    joined_.len = static_cast<uint8_t>(rowPart.len + columnPart.len);
    return joined_.View();
}

// Columns and rows are the screen's, from 0; the strings take the terminal's.
// Only rows shown are ever reached: a cursor on a row not shown is hidden.
std::string_view FrameWriter::Cup(int column, int row) {
    if (split_.Made()) return split_.Get(column, row);
    return cup_.Get(caps_, static_cast<std::size_t>(row * screen_.columns + column), caps_.cup,
                    place_.top + row, place_.left + column);
}

std::string_view FrameWriter::Hpa(int column) {
    return hpa_.Get(caps_, static_cast<std::size_t>(column), caps_.hpa, place_.left + column);
}

std::string_view FrameWriter::Cuf(int count) {
    if (count == 1 && !caps_.cuf1.Empty()) return caps_.cuf1.View();
    return cuf_.Get(caps_, static_cast<std::size_t>(count), caps_.cuf, count);
}

std::string_view FrameWriter::Cub(int count) {
    if (count == 1 && !caps_.cub1.Empty()) return caps_.cub1.View();
    return cub_.Get(caps_, static_cast<std::size_t>(count), caps_.cub, count);
}

void FrameWriter::MoveTo(int column, int row, const Cell* rowCells) {
    if (atRow_ == row && atColumn_ == column) return;
    if (!caps_.moveInModes && currentKnown_ &&
        (current_.bold || current_.blink || current_.reverse)) {
        Append(caps_.sgr0);
        current_ = Rendition{};
    }
    std::string_view best = Cup(column, row);
    std::size_t bestLen = !best.empty() ? best.size() : 255;
    const auto consider = [&](std::string_view seq) {
        if (!seq.empty() && seq.size() < bestLen) {
            best = seq;
            bestLen = seq.size();
        }
    };
    if (column == 0 && row == 0 && place_.left == 0 && place_.top == 0) consider(caps_.home.View());
    int reprint = 0;
    if (atRow_ == row && atColumn_ >= 0) {
        if (column == 0 && place_.left == 0) consider(caps_.carriageReturn.View());
        if (!caps_.hpa.empty()) consider(Hpa(column));
        if (column > atColumn_) {
            consider(Cuf(column - atColumn_));
            // The cells in between are as shown; sending them again moves
            // the cursor too, if they need no colour change.
            std::size_t bytes = 0;
            int c = atColumn_;
            for (; c < column && bytes < bestLen; ++c) {
                const Cell& cell = rowCells[c];
                if (!currentKnown_ || !(caps_.renditions[cell.attr] == current_)) break;
                bytes += caps_.glyphs[cell.code].len;
            }
            if (c == column && bytes < bestLen) reprint = column - atColumn_;
        } else {
            consider(Cub(atColumn_ - column));
        }
    }
    if (reprint != 0) {
        for (int c = atColumn_; c < column; ++c)
            AppendGlyph(rowCells[c].code);
    } else {
        Append(best);
    }
    atColumn_ = column;
    atRow_ = row;
}

void FrameWriter::SetRendition(const Rendition& want) {
    if (currentKnown_ && want == current_) return;
    const auto foreground = [&](int colour) -> const TerminalString& {
        return caps_.setForeground[static_cast<std::size_t>(colour)];
    };
    const auto background = [&](int colour) -> const TerminalString& {
        return caps_.setBackground[static_cast<std::size_t>(colour)];
    };
    // After a reset: the attributes wanted, then both colours.
    std::size_t whole = caps_.sgr0.len;
    if (want.bold) whole += caps_.bold.len;
    if (want.blink) whole += caps_.blink.len;
    if (want.reverse) whole += caps_.reverse.len;
    if (want.foreground >= 0) whole += foreground(want.foreground).len;
    if (want.background >= 0) whole += background(want.background).len;
    // From what is in force: attributes only go on, colours only change.
    bool partialPossible = currentKnown_ && !(current_.bold && !want.bold) &&
                           !(current_.blink && !want.blink) &&
                           !(current_.reverse && !want.reverse) &&
                           !(current_.foreground >= 0 && want.foreground < 0) &&
                           !(current_.background >= 0 && want.background < 0);
    std::size_t partial = 0;
    if (partialPossible) {
        if (want.bold && !current_.bold) partial += caps_.bold.len;
        if (want.blink && !current_.blink) partial += caps_.blink.len;
        if (want.reverse && !current_.reverse) partial += caps_.reverse.len;
        if (want.foreground != current_.foreground) partial += foreground(want.foreground).len;
        if (want.background != current_.background) partial += background(want.background).len;
        partialPossible = partial <= whole;
    }
    Rendition from = current_;
    if (!partialPossible) {
        Append(caps_.sgr0);
        from = Rendition{};
    }
    if (want.bold && !from.bold) Append(caps_.bold);
    if (want.blink && !from.blink) Append(caps_.blink);
    if (want.reverse && !from.reverse) Append(caps_.reverse);
    if (want.foreground != from.foreground) Append(foreground(want.foreground));
    if (want.background != from.background) Append(background(want.background));
    current_ = want;
    currentKnown_ = true;
}

void FrameWriter::SetCursorVisible(bool visible) {
    const int state = visible ? 1 : 0;
    if (state == cursorState_) return;
    Append(visible ? caps_.cnorm : caps_.civis);
    cursorState_ = state;
}

void FrameWriter::Invalidate() {
    valid_ = false;
    noticeShown_ = false;
    cursorState_ = -1;  // a suspend shows the cursor behind the writer's back
    atColumn_ = -1;
    atRow_ = -1;
    currentKnown_ = false;
}

void FrameWriter::Resize(TerminalSize size) {
    Place(size, screen_);
    Invalidate();
}

std::string_view FrameWriter::CursorMove() {
    out_.clear();
    if (!place_.fits || cursorRow_ < 1 || cursorRow_ > place_.rows || cursorColumn_ < 1)
        return out_;
    Append(Cup(std::min(cursorColumn_, screen_.columns) - 1, cursorRow_ - 1));
    return out_;
}

// Around the screen the terminal keeps its own colours.
void FrameWriter::StartWhole() {
    Append(caps_.sgr0);
    Append(caps_.origPair);
    Append(caps_.clear);
    current_ = Rendition{};
    currentKnown_ = true;
    // The cursor is in the terminal's corner, the screen's only where it
    // stands there.
    const bool atCorner = place_.left == 0 && place_.top == 0;
    atColumn_ = atCorner ? 0 : -1;
    atRow_ = atCorner ? 0 : -1;
}

void FrameWriter::PaintNotice() {
    if (noticeShown_) return;
    SetCursorVisible(false);
    StartWhole();
    // Word by word, on as many rows as it takes: a narrow terminal still
    // shows the whole of it.
    const std::string_view notice(kNotice, sizeof kNotice - 1);
    const std::size_t room = static_cast<std::size_t>(std::max(size_.columns, 1));
    const int rows = std::min(size_.rows, screen_.rows);
    std::size_t lineLength = 0;
    int row = 0;
    for (std::size_t at = 0; at < notice.size() && row < rows;) {
        std::size_t end = notice.find(' ', at);
        if (end == std::string_view::npos) end = notice.size();
        std::string_view word = notice.substr(at, std::min(end - at, room));
        if (lineLength != 0 && lineLength + 1 + word.size() > room) {
            if (++row >= rows) break;
            Append(Cup(0, row));
            lineLength = 0;
        }
        if (lineLength != 0) {
            out_.push_back(' ');
            ++lineLength;
        }
        out_.append(word);
        lineLength += word.size();
        at = end + 1;
    }
    atColumn_ = -1;
    noticeShown_ = true;
    valid_ = false;
}

std::string_view FrameWriter::Frame(const Screen& screen, bool cursorVisible, bool ring) {
    out_.clear();
    if (ring) Append(caps_.bell);
    if (screen.Size() != screen_) {
        Place(size_, screen.Size());
        Invalidate();
    }
    if (!place_.fits) {
        PaintNotice();
        return out_;
    }
    const int column = screen.CursorColumn();
    const int row = screen.CursorRow();
    // On a row that is not shown the cursor is not shown either.
    if (row > place_.rows) cursorVisible = false;
    if (valid_ && screen.Version() == version_ && column == cursorColumn_ && row == cursorRow_ &&
        (cursorVisible ? 1 : 0) == cursorState_)
        return out_;
    // Hidden before drawing, so it does not run along the changes.
    if (!cursorVisible) SetCursorVisible(false);
    if (!valid_) {
        StartWhole();
        noticeShown_ = false;
    }
    PaintRows(screen);
    valid_ = true;
    version_ = screen.Version();
    cursorColumn_ = column;
    cursorRow_ = row;
    // A hidden cursor may stay wherever the last change left it.
    if (cursorVisible) {
        MoveTo(column - 1, row - 1, screen.Row(row).data());
        SetCursorVisible(true);
    }
    return out_;
}

void FrameWriter::PaintRows(const Screen& screen) {
    // Without a late wrap, a glyph in the terminal's bottom-right corner
    // would scroll it.
    const bool cornerScrolls =
        caps_.autoMargin && !caps_.lateWrap && place_.atRightEdge && place_.atBottomEdge;
    // The rest of a row that is blank in one colour is erased, not written,
    // where erasing fills with that colour and stays inside the 80 columns.
    const bool eraseRows = caps_.eraseColours && !caps_.clearLine.Empty() && place_.atRightEdge &&
                           caps_.renditions[0].background >= 0;
    // One erase of the whole terminal, where the screen fills it.
    if (eraseRows && place_.FillsTerminal() && PaintBlankScreen(screen)) return;
    const int columns = screen_.columns;
    for (int r = 0; r < place_.rows; ++r) {
        const Cell* cells = screen.Row(r + 1).data();
        Cell* shown = &shown_.all[static_cast<std::size_t>(r * columns)];
        // Most rows of a frame are as they were; one compare passes them by.
        if (valid_ &&
            std::memcmp(cells, shown, sizeof(Cell) * static_cast<std::size_t>(columns)) == 0)
            continue;
        int blankFrom = columns;
        if (eraseRows) {
            while (blankFrom > 0 && IsBlank(cells[blankFrom - 1]) &&
                   cells[blankFrom - 1].attr == cells[columns - 1].attr)
                --blankFrom;
        }
        for (int c = 0; c < columns; ++c) {
            const Cell& cell = cells[c];
            if (valid_ && cell == shown[c]) continue;
            if (c >= blankFrom) {
                // From the row's start when the whole row is blank: a move
                // to its first column costs no more.
                const int from = blankFrom == 0 ? 0 : c;
                MoveTo(from, r, cells);
                SetRendition(caps_.renditions[cell.attr]);
                Append(caps_.clearLine);
                std::memcpy(&shown[from], &cells[from],
                            sizeof(Cell) * static_cast<std::size_t>(columns - from));
                break;
            }
            shown[c] = cell;
            if (cornerScrolls && r == place_.rows - 1 && c == columns - 1) continue;
            MoveTo(c, r, cells);
            SetRendition(caps_.renditions[cell.attr]);
            AppendGlyph(cell.code);
            // At the terminal's last column the cursor waits to wrap.
            atColumn_ = c + 1 < columns || !place_.atRightEdge ? c + 1 : -1;
        }
    }
}

// A screen blank in one colour everywhere (a cleared one) is one erase of
// the terminal in that colour, where the screen fills the terminal.
bool FrameWriter::PaintBlankScreen(const Screen& screen) {
    // Most screens are not blank, and say so within their first row.
    const std::span<const Cell> cells = screen.AllCells();
    const Cell& first = cells.front();
    if (!IsBlank(first)) return false;
    const std::size_t count = ShownCells();
    for (const Cell& cell : cells.subspan(1, count - 1))
        if (cell.attr != first.attr || !IsBlank(cell)) return false;
    if (valid_ && std::memcmp(cells.data(), shown_.all, sizeof(Cell) * count) == 0) return false;
    SetRendition(caps_.renditions[first.attr]);
    Append(caps_.clear);
    atColumn_ = 0;
    atRow_ = 0;
    std::memcpy(shown_.all, cells.data(), sizeof(Cell) * count);
    return true;
}

}  // namespace devuva
