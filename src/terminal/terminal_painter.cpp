// The cursor's moves are chosen per changed cell: none when it stands there
// already, else the shortest of an absolute move, a move along the row
// (forward, back, to a column, carriage return) and sending the unchanged
// cells in between again when they need no colour change. Colours are
// changed by only the parameters that differ, or by a reset and the full set
// when an attribute must go off or that is shorter.
#include "terminal/terminal_painter.h"

#include <errno.h>
#include <sys/ioctl.h>
#include <term.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "console/cp437.h"

namespace devuva {

namespace {

constexpr std::array<int, 16> kDosToTerminal = {0, 4,  2,  6,  1, 5,  3,  7,
                                                8, 12, 10, 14, 9, 13, 11, 15};

constexpr char kNotice[] = "devuva needs a terminal of at least 80x25";

const char* Capability(const char* name) {
    char* text = tigetstr(name);
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return nullptr;
    return text;
}

// Padding ("$<5>") is a delay for slow terminals; it is never sent.
template <typename SeqT>
void Store(SeqT& seq, const char* text) {
    seq.len = 0;
    if (text == nullptr) return;
    std::size_t n = 0;
    for (const char* p = text; *p != '\0';) {
        if (p[0] == '$' && p[1] == '<') {
            const char* end = std::strchr(p, '>');
            if (end != nullptr) {
                p = end + 1;
                continue;
            }
        }
        if (n == sizeof seq.text) {
            n = 0;  // too long to keep: treated as missing
            break;
        }
        seq.text[n++] = *p++;
    }
    seq.len = static_cast<uint8_t>(n);
}

// setf and setb number the colours blue first, setaf and setab red first.
int BgrOrder(int colour) {
    return (colour & ~5) | ((colour & 1) << 2) | ((colour & 4) >> 2);
}

}  // namespace

TerminalPainter::TerminalPainter(bool utf8, int fd) : utf8_(utf8), fd_(fd) {
    autoMargin_ = tigetflag("am") > 0;
    lateWrap_ = tigetflag("xenl") > 0;
    moveInModes_ = tigetflag("msgr") > 0;
    eraseColours_ = tigetflag("bce") > 0;
    Store(sgr0_, Capability("sgr0"));
    Store(origPair_, Capability("op"));
    Store(clear_, Capability("clear"));
    Store(home_, Capability("home"));
    Store(carriageReturn_, Capability("cr"));
    Store(cuf1_, Capability("cuf1"));
    Store(cub1_, Capability("cub1"));
    Store(bold_, Capability("bold"));
    Store(blink_, Capability("blink"));
    Store(reverse_, Capability("rev"));
    Store(civis_, Capability("civis"));
    Store(cnorm_, Capability("cnorm"));
    Store(bell_, Capability("bel"));
    Store(clearLine_, Capability("el"));
    cupCap_ = Capability("cup");
    hpaCap_ = Capability("hpa");
    cufCap_ = Capability("cuf");
    cubCap_ = Capability("cub");

    const char* setaf = Capability("setaf");
    const char* setab = Capability("setab");
    const char* setf = Capability("setf");
    const char* setb = Capability("setb");
    const int colours = tigetnum("colors");
    int used = 0;
    if ((setaf != nullptr || setf != nullptr) && (setab != nullptr || setb != nullptr))
        used = colours >= 16 ? 16 : colours >= 8 ? 8 : 0;
    for (int i = 0; i < used; ++i) {
        const std::size_t at = static_cast<std::size_t>(i);
        Store(setForeground_[at], setaf != nullptr ? tiparm(setaf, i) : tiparm(setf, BgrOrder(i)));
        Store(setBackground_[at], setab != nullptr ? tiparm(setab, i) : tiparm(setb, BgrOrder(i)));
    }
    for (int attr = 0; attr < 256; ++attr) {
        const int foreground = kDosToTerminal[static_cast<std::size_t>(attr & 0x0F)];
        const int background = kDosToTerminal[static_cast<std::size_t>((attr >> 4) & 0x07)];
        Rendition& r = renditions_[static_cast<std::size_t>(attr)];
        r.blink = (attr & 0x80) != 0 && blink_.len != 0;
        if (used == 16) {
            r.foreground = static_cast<int8_t>(foreground);
            r.background = static_cast<int8_t>(background);
        } else if (used == 8) {
            r.foreground = static_cast<int8_t>(foreground & 7);
            r.background = static_cast<int8_t>(background);
            r.bold = foreground >= 8 && bold_.len != 0;
        } else {
            r.bold = foreground >= 8 && bold_.len != 0;
            r.reverse = background != 0 && reverse_.len != 0;
        }
    }
    for (int code = 0; code < 256; ++code) {
        Seq& glyph = glyphs_[static_cast<std::size_t>(code)];
        const auto byte = static_cast<uint8_t>(code);
        if (!utf8_) {
            glyph.text[0] = Cp437Ascii(byte);
            glyph.len = 1;
            continue;
        }
        const char32_t c = Cp437Glyph(byte);
        if (c < 0x80) {
            glyph.text[0] = static_cast<char>(c);
            glyph.len = 1;
        } else if (c < 0x800) {
            glyph.text[0] = static_cast<char>(0xC0 | (c >> 6));
            glyph.text[1] = static_cast<char>(0x80 | (c & 0x3F));
            glyph.len = 2;
        } else {
            glyph.text[0] = static_cast<char>(0xE0 | (c >> 12));
            glyph.text[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            glyph.text[2] = static_cast<char>(0x80 | (c & 0x3F));
            glyph.len = 3;
        }
    }
    out_.reserve(16384);
    Resize();
}

const TerminalPainter::Seq& TerminalPainter::Cup(int column, int row) {
    Seq& seq = cup_[static_cast<std::size_t>(row * Screen::kColumns + column)];
    if (seq.len == 0 && cupCap_ != nullptr) Store(seq, tiparm(cupCap_, row, column));
    return seq;
}

const TerminalPainter::Seq& TerminalPainter::Hpa(int column) {
    Seq& seq = hpa_[static_cast<std::size_t>(column)];
    if (seq.len == 0 && hpaCap_ != nullptr) Store(seq, tiparm(hpaCap_, column));
    return seq;
}

const TerminalPainter::Seq& TerminalPainter::Cuf(int count) {
    Seq& seq = cuf_[static_cast<std::size_t>(count)];
    if (seq.len == 0) {
        if (count == 1 && cuf1_.len != 0) {
            seq = cuf1_;
        } else if (cufCap_ != nullptr) {
            Store(seq, tiparm(cufCap_, count));
        }
    }
    return seq;
}

const TerminalPainter::Seq& TerminalPainter::Cub(int count) {
    Seq& seq = cub_[static_cast<std::size_t>(count)];
    if (seq.len == 0) {
        if (count == 1 && cub1_.len != 0) {
            seq = cub1_;
        } else if (cubCap_ != nullptr) {
            Store(seq, tiparm(cubCap_, count));
        }
    }
    return seq;
}

void TerminalPainter::MoveTo(int column, int row, const Cell* rowCells) {
    if (atRow_ == row && atColumn_ == column) return;
    if (!moveInModes_ && currentKnown_ && (current_.bold || current_.blink || current_.reverse)) {
        Append(sgr0_);
        current_ = Rendition{};
    }
    const Seq* best = &Cup(column, row);
    std::size_t bestLen = best->len != 0 ? best->len : 255;
    if (column == 0 && row == 0 && home_.len != 0 && home_.len < bestLen) {
        best = &home_;
        bestLen = home_.len;
    }
    int reprint = 0;
    if (atRow_ == row && atColumn_ >= 0) {
        const auto consider = [&](const Seq& seq) {
            if (seq.len != 0 && seq.len < bestLen) {
                best = &seq;
                bestLen = seq.len;
            }
        };
        if (column == 0) consider(carriageReturn_);
        if (hpaCap_ != nullptr) consider(Hpa(column));
        if (column > atColumn_) {
            consider(Cuf(column - atColumn_));
            // The cells in between are as shown; sending them again moves
            // the cursor too, if they need no colour change.
            std::size_t bytes = 0;
            int c = atColumn_;
            for (; c < column && bytes < bestLen; ++c) {
                const Cell& cell = rowCells[c];
                if (!currentKnown_ || !(renditions_[cell.attr] == current_)) break;
                bytes += glyphs_[cell.code].len;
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
        Append(*best);
    }
    atColumn_ = column;
    atRow_ = row;
}

void TerminalPainter::SetRendition(const Rendition& want) {
    if (currentKnown_ && want == current_) return;
    // After a reset: the attributes wanted, then both colours.
    std::size_t whole = sgr0_.len;
    if (want.bold) whole += bold_.len;
    if (want.blink) whole += blink_.len;
    if (want.reverse) whole += reverse_.len;
    if (want.foreground >= 0)
        whole += setForeground_[static_cast<std::size_t>(want.foreground)].len;
    if (want.background >= 0)
        whole += setBackground_[static_cast<std::size_t>(want.background)].len;
    // From what is in force: attributes only go on, colours only change.
    bool partialPossible = currentKnown_ && !(current_.bold && !want.bold) &&
                           !(current_.blink && !want.blink) &&
                           !(current_.reverse && !want.reverse) &&
                           !(current_.foreground >= 0 && want.foreground < 0) &&
                           !(current_.background >= 0 && want.background < 0);
    std::size_t partial = 0;
    if (partialPossible) {
        if (want.bold && !current_.bold) partial += bold_.len;
        if (want.blink && !current_.blink) partial += blink_.len;
        if (want.reverse && !current_.reverse) partial += reverse_.len;
        if (want.foreground != current_.foreground)
            partial += setForeground_[static_cast<std::size_t>(want.foreground)].len;
        if (want.background != current_.background)
            partial += setBackground_[static_cast<std::size_t>(want.background)].len;
        partialPossible = partial <= whole;
    }
    Rendition from = current_;
    if (!partialPossible) {
        Append(sgr0_);
        from = Rendition{};
    }
    if (want.bold && !from.bold) Append(bold_);
    if (want.blink && !from.blink) Append(blink_);
    if (want.reverse && !from.reverse) Append(reverse_);
    if (want.foreground != from.foreground)
        Append(setForeground_[static_cast<std::size_t>(want.foreground)]);
    if (want.background != from.background)
        Append(setBackground_[static_cast<std::size_t>(want.background)]);
    current_ = want;
    currentKnown_ = true;
}

void TerminalPainter::SetCursorVisible(bool visible) {
    const int state = visible ? 1 : 0;
    if (state == cursorState_) return;
    Append(visible ? cnorm_ : civis_);
    cursorState_ = state;
}

void TerminalPainter::Invalidate() {
    valid_ = false;
    noticeShown_ = false;
    cursorState_ = -1;  // a suspend shows the cursor behind the painter's back
    atColumn_ = -1;
    atRow_ = -1;
    currentKnown_ = false;
}

void TerminalPainter::Resize() {
    winsize size{};
    if (ioctl(fd_, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
        columns_ = size.ws_col;
        rows_ = size.ws_row;
    } else {
        columns_ = tigetnum("cols") > 0 ? tigetnum("cols") : Screen::kColumns;
        rows_ = tigetnum("lines") > 0 ? tigetnum("lines") : Screen::kRows;
    }
    Invalidate();
}

void TerminalPainter::Release() {
    out_.clear();
    Append(sgr0_);
    if (origPair_.len != 0) Append(origPair_);
    Append(cnorm_);
    Flush();
    Invalidate();
}

// The outside of the 80x25 screen keeps the terminal's own colours.
void TerminalPainter::StartWhole() {
    Append(sgr0_);
    if (origPair_.len != 0) Append(origPair_);
    Append(clear_);
    current_ = Rendition{};
    currentKnown_ = true;
    atColumn_ = 0;
    atRow_ = 0;
}

void TerminalPainter::PaintNotice() {
    if (noticeShown_) return;
    SetCursorVisible(false);
    StartWhole();
    // Word by word, on as many rows as it takes: a narrow terminal still
    // shows the whole of it.
    const std::string_view notice(kNotice, sizeof kNotice - 1);
    const std::size_t room = static_cast<std::size_t>(std::max(columns_, 1));
    std::size_t lineLength = 0;
    int row = 0;
    for (std::size_t at = 0; at < notice.size() && row < std::min(rows_, Screen::kRows);) {
        std::size_t end = notice.find(' ', at);
        if (end == std::string_view::npos) end = notice.size();
        std::string_view word = notice.substr(at, std::min(end - at, room));
        if (lineLength != 0 && lineLength + 1 + word.size() > room) {
            if (++row >= std::min(rows_, Screen::kRows)) break;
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

void TerminalPainter::Paint(const Screen& screen, bool cursorVisible, bool ring) {
    out_.clear();
    if (ring) Append(bell_);
    if (columns_ < Screen::kColumns || rows_ < Screen::kRows) {
        PaintNotice();
        Flush();
        return;
    }
    const int column = screen.CursorColumn();
    const int row = screen.CursorRow();
    if (valid_ && screen.Version() == version_ && column == cursorColumn_ && row == cursorRow_ &&
        (cursorVisible ? 1 : 0) == cursorState_) {
        Flush();
        return;
    }
    // Hidden before drawing, so it does not run along the changes.
    if (!cursorVisible) SetCursorVisible(false);
    if (!valid_) {
        StartWhole();
        noticeShown_ = false;
    }
    // Without a late wrap, a glyph in the terminal's bottom-right corner
    // would scroll it.
    const bool cornerScrolls =
        autoMargin_ && !lateWrap_ && columns_ == Screen::kColumns && rows_ == Screen::kRows;
    // The rest of a row that is blank in one colour is erased, not written,
    // where erasing fills with that colour and stays inside the 80 columns.
    const bool eraseRows = eraseColours_ && clearLine_.len != 0 && columns_ == Screen::kColumns &&
                           renditions_[0].background >= 0;
    if (eraseRows && rows_ == Screen::kRows && PaintBlankScreen(screen)) {
        // done: one erase of the whole screen
    } else {
        for (int r = 0; r < Screen::kRows; ++r) {
            const Cell* cells = &screen.At(1, r + 1);
            Cell* shown = &shown_[static_cast<std::size_t>(r * Screen::kColumns)];
            // Most rows of a frame are as they were; one compare passes them by.
            if (valid_ && std::memcmp(cells, shown, sizeof(Cell) * Screen::kColumns) == 0) continue;
            int blankFrom = Screen::kColumns;
            if (eraseRows) {
                while (blankFrom > 0 && IsBlank(cells[blankFrom - 1]) &&
                       cells[blankFrom - 1].attr == cells[Screen::kColumns - 1].attr)
                    --blankFrom;
            }
            for (int c = 0; c < Screen::kColumns; ++c) {
                const Cell& cell = cells[c];
                if (valid_ && cell == shown[c]) continue;
                if (c >= blankFrom) {
                    // From the row's start when the whole row is blank: a move
                    // to its first column costs no more.
                    const int from = blankFrom == 0 ? 0 : c;
                    MoveTo(from, r, cells);
                    SetRendition(renditions_[cell.attr]);
                    Append(clearLine_);
                    std::memcpy(&shown[from], &cells[from],
                                sizeof(Cell) * static_cast<std::size_t>(Screen::kColumns - from));
                    break;
                }
                shown[c] = cell;
                if (cornerScrolls && r == Screen::kRows - 1 && c == Screen::kColumns - 1) continue;
                MoveTo(c, r, cells);
                SetRendition(renditions_[cell.attr]);
                AppendGlyph(cell.code);
                // At the terminal's last column the cursor waits to wrap.
                atColumn_ = c + 1 < columns_ ? c + 1 : -1;
            }
        }
    }
    valid_ = true;
    version_ = screen.Version();
    cursorColumn_ = column;
    cursorRow_ = row;
    // A hidden cursor may stay wherever the last change left it.
    if (cursorVisible) {
        MoveTo(column - 1, row - 1, &screen.At(1, row));
        SetCursorVisible(true);
    }
    Flush();
}

// A screen blank in one colour everywhere (a cleared one) is one erase of
// the terminal in that colour, when the terminal is exactly its size.
bool TerminalPainter::PaintBlankScreen(const Screen& screen) {
    const Cell& first = screen.At(1, 1);
    if (!IsBlank(first)) return false;
    if (valid_ && std::memcmp(&first, shown_.data(), sizeof(Cell) * shown_.size()) == 0)
        return false;
    for (std::size_t i = 1; i < shown_.size(); ++i) {
        const Cell& cell = (&first)[i];
        if (cell.attr != first.attr || !IsBlank(cell)) return false;
    }
    SetRendition(renditions_[first.attr]);
    Append(clear_);
    atColumn_ = 0;
    atRow_ = 0;
    std::memcpy(shown_.data(), &first, sizeof(Cell) * shown_.size());
    return true;
}

void TerminalPainter::Flush() {
    const char* data = out_.data();
    std::size_t left = out_.size();
    while (left > 0) {
        const ssize_t sent = write(fd_, data, left);
        if (sent < 0) {
            if (errno == EINTR) continue;
            // Nothing reads the terminal any more; the waits find out.
            break;
        }
        data += sent;
        left -= static_cast<std::size_t>(sent);
    }
    out_.clear();
}

}  // namespace devuva
