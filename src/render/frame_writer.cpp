// A frame walks the rows that changed and, in each, the cells that changed:
// the cursor moved there, the colours set, the glyph sent. The move is the
// cheapest of CursorMoves' and sending the unchanged cells in between again
// when they need no colour change. Colours are changed by only the
// parameters that differ, or by a reset and the full set when an attribute
// must go off or that is shorter.
#include "render/frame_writer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace devuva {

namespace {

constexpr char kNotice[] = "devuva needs a terminal of at least 80x24";

const TerminalString& Foreground(const TerminalCapabilities& caps, int colour) {
    return caps.setForeground[static_cast<std::size_t>(colour)];
}

const TerminalString& Background(const TerminalCapabilities& caps, int colour) {
    return caps.setBackground[static_cast<std::size_t>(colour)];
}

}  // namespace

FrameWriter::FrameWriter(const TerminalCapabilities& caps, TerminalSize size)
    : caps_(caps), moves_(caps) {
    out_.reserve(16384);
    Place(size, ScreenSize{});
}

void FrameWriter::Place(TerminalSize size, ScreenSize screen) {
    size_ = size;
    screen_ = screen;
    place_ = PlaceScreen(size, screen);
    moves_.Place(place_, screen);
}

void FrameWriter::MoveTo(int column, int row, const Cell* rowCells) {
    if (atRow_ == row && atColumn_ == column) return;
    if (!caps_.moveInModes && currentKnown_ &&
        (current_.bold || current_.blink || current_.reverse)) {
        Append(caps_.sgr0);
        current_ = Rendition{};
    }
    const std::string_view move = moves_.Cheapest(atColumn_, atRow_, column, row);
    if (atRow_ == row && atColumn_ >= 0 && column > atColumn_ &&
        ResendIsShorter(rowCells, column, move)) {
        for (int c = atColumn_; c < column; ++c)
            AppendGlyph(rowCells[c].code);
    } else {
        Append(move);
    }
    atColumn_ = column;
    atRow_ = row;
}

// The cells from the cursor to column are as shown; sending them again moves
// the cursor too, if they need no colour change.
bool FrameWriter::ResendIsShorter(const Cell* rowCells, int column, std::string_view move) const {
    const std::size_t moveLength = !move.empty() ? move.size() : 255;
    std::size_t bytes = 0;
    for (int c = atColumn_; c < column; ++c) {
        const Cell& cell = rowCells[c];
        if (!currentKnown_ || !(caps_.renditions[cell.attr] == current_)) return false;
        bytes += caps_.glyphs[cell.code].len;
        if (bytes >= moveLength) return false;
    }
    return true;
}

// After a reset: the attributes wanted, then both colours.
std::size_t FrameWriter::CostFromReset(const Rendition& want) const {
    std::size_t bytes = caps_.sgr0.len;
    if (want.bold) bytes += caps_.bold.len;
    if (want.blink) bytes += caps_.blink.len;
    if (want.reverse) bytes += caps_.reverse.len;
    if (want.foreground >= 0) bytes += Foreground(caps_, want.foreground).len;
    if (want.background >= 0) bytes += Background(caps_, want.background).len;
    return bytes;
}

// From what is in force, where attributes only go on and colours only
// change; SIZE_MAX where that cannot be.
std::size_t FrameWriter::CostFromCurrent(const Rendition& want) const {
    const Rendition& now = current_;
    if (!currentKnown_ || (now.bold && !want.bold) || (now.blink && !want.blink) ||
        (now.reverse && !want.reverse) || (now.foreground >= 0 && want.foreground < 0) ||
        (now.background >= 0 && want.background < 0))
        return SIZE_MAX;
    std::size_t bytes = 0;
    if (want.bold && !now.bold) bytes += caps_.bold.len;
    if (want.blink && !now.blink) bytes += caps_.blink.len;
    if (want.reverse && !now.reverse) bytes += caps_.reverse.len;
    if (want.foreground != now.foreground) bytes += Foreground(caps_, want.foreground).len;
    if (want.background != now.background) bytes += Background(caps_, want.background).len;
    return bytes;
}

void FrameWriter::SetRendition(const Rendition& want) {
    if (currentKnown_ && want == current_) return;
    Rendition from = current_;
    if (CostFromCurrent(want) > CostFromReset(want)) {
        Append(caps_.sgr0);
        from = Rendition{};
    }
    if (want.bold && !from.bold) Append(caps_.bold);
    if (want.blink && !from.blink) Append(caps_.blink);
    if (want.reverse && !from.reverse) Append(caps_.reverse);
    if (want.foreground != from.foreground) Append(Foreground(caps_, want.foreground));
    if (want.background != from.background) Append(Background(caps_, want.background));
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

std::string_view FrameWriter::CursorMove(int column, int row) {
    out_.clear();
    if (!place_.fits || row < 1 || row > place_.rows || column < 1) return out_;
    Append(moves_.Cup(std::min(column, screen_.columns) - 1, row - 1));
    return out_;
}

std::string_view FrameWriter::LineStartMove(int column, int row) {
    out_.clear();
    if (!place_.fits) return out_;
    const bool shown = row <= place_.rows;
    int at = place_.top + (shown ? row : place_.rows) - 1;
    bool lineEnd = column > 1 || !shown;
    if (lineEnd && at + 1 < size_.rows) {
        ++at;
        lineEnd = false;
    }
    Append(caps_.Format(caps_.cup, at, 0));
    if (lineEnd) Append("\r\n");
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
            Append(moves_.Cup(0, row));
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
        PaintRow(r, cells, shown, eraseRows ? BlankFrom(cells) : columns);
    }
}

// The changed cells of a row up to blankFrom, then the rest erased if it changed.
void FrameWriter::PaintRow(int row, const Cell* cells, Cell* shown, int blankFrom) {
    const int columns = screen_.columns;
    for (int c = 0; c < columns; ++c) {
        const Cell& cell = cells[c];
        if (valid_ && cell == shown[c]) continue;
        if (c >= blankFrom) {
            // From the row's start when the whole row is blank: a move to
            // its first column costs no more.
            EraseRest(row, blankFrom == 0 ? 0 : c, cells, shown);
            return;
        }
        shown[c] = cell;
        if (CornerScrolls(c, row)) continue;
        MoveTo(c, row, cells);
        SetRendition(caps_.renditions[cell.attr]);
        AppendGlyph(cell.code);
        // At the terminal's last column the cursor waits to wrap.
        atColumn_ = c + 1 < columns || !place_.atRightEdge ? c + 1 : -1;
    }
}

// Where the blank cells in the colour of the row's last cell begin, that end it.
int FrameWriter::BlankFrom(const Cell* cells) const {
    const int columns = screen_.columns;
    int blankFrom = columns;
    while (blankFrom > 0 && IsBlank(cells[blankFrom - 1]) &&
           cells[blankFrom - 1].attr == cells[columns - 1].attr)
        --blankFrom;
    return blankFrom;
}

void FrameWriter::EraseRest(int row, int from, const Cell* cells, Cell* shown) {
    MoveTo(from, row, cells);
    SetRendition(caps_.renditions[cells[from].attr]);
    Append(caps_.clearLine);
    std::memcpy(&shown[from], &cells[from],
                sizeof(Cell) * static_cast<std::size_t>(screen_.columns - from));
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
