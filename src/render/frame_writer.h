// The frame writer: the bytes that bring a terminal from the frame it shows
// to the next one, built from the terminal's capabilities alone. It keeps the
// frame last written (cells, cursor, colours in force) and writes only the
// cells that changed, each reached by the cheapest cursor move and given only
// the colour changes it needs; the first frame, and the first after
// Invalidate or Resize, clears the terminal and draws every cell, placed on
// the terminal as PlaceScreen says. It writes
// nothing else: no alternate screen, no modes, nothing that takes or gives
// back the terminal, so its frames can go to a terminal or into a recording.
//
// The screen it is given counts from 1, as Screen does; inside, columns and
// rows are the screen's from 0, and the terminal's own (from 0 too, the
// screen's place on the terminal added) only in the strings sent.
//
//   TerminalCapabilities caps = LoadCapabilities("xterm-256color", -1, true);  // terminal/
//   FrameWriter writer(caps, {80, 25});
//   std::string_view bytes = writer.Frame(screen, false);  // send or keep them
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "render/cursor_moves.h"
#include "render/screen_placement.h"
#include "render/terminal_capabilities.h"

namespace devuva {

class FrameWriter {
  public:
    // caps must outlive the writer.
    FrameWriter(const TerminalCapabilities& caps, TerminalSize size);
    FrameWriter(const FrameWriter&) = delete;
    FrameWriter& operator=(const FrameWriter&) = delete;

    // The bytes of the next frame: what changed since the last one, a bell
    // first when ring is set. They stay valid until the next call.
    std::string_view Frame(const Screen& screen, bool cursorVisible, bool ring = false);
    // The next frame clears the terminal and draws every cell: after a
    // resume, or anything else that spoilt what is shown.
    void Invalidate();
    // The terminal's new size; the next frame draws whole.
    void Resize(TerminalSize size);
    // Whether the terminal shows the last frame as it was written: one was,
    // and no Invalidate or Resize has come since.
    bool Valid() const { return valid_; }
    // The move that takes the terminal's cursor to where the screen's cursor
    // stood in the last frame, on the terminal; empty when no frame placed
    // the screen or that row is not shown. Valid until the next call.
    std::string_view CursorMove() { return CursorMove(cursorColumn_, cursorRow_); }
    // The same for the screen's cell (column, row).
    std::string_view CursorMove(int column, int row);
    // The move that takes the terminal's cursor to the start of a line for
    // what is written after the screen, given the screen's cursor (column,
    // row): the terminal's own first column, on that row where the cursor
    // stands at the start of a line, else on the row below, by a line end
    // that scrolls the terminal where that row is its last; a row not shown
    // counts as the one below the last shown. Empty when the screen is not
    // placed. Valid until the next call.
    std::string_view LineStartMove(int column, int row);

  private:
    void Append(std::string_view bytes) { out_.append(bytes); }
    void Append(const TerminalString& seq) { out_.append(seq.text, seq.len); }
    void MoveTo(int column, int row, const Cell* rowCells);
    bool ResendIsShorter(const Cell* rowCells, int column, std::string_view move) const;
    void SetRendition(const Rendition& want);
    std::size_t CostFromReset(const Rendition& want) const;
    std::size_t CostFromCurrent(const Rendition& want) const;
    void AppendGlyph(uint8_t code) { out_.append(caps_.glyphs[code].text, caps_.glyphs[code].len); }
    void SetCursorVisible(bool visible);
    bool IsBlank(const Cell& cell) const {
        return caps_.glyphs[cell.code].len == 1 && caps_.glyphs[cell.code].text[0] == ' ';
    }
    bool PaintBlankScreen(const Screen& screen);
    void PaintRows(const Screen& screen);
    void PaintRow(int row, const Cell* cells, Cell* shown, int blankFrom);
    int BlankFrom(const Cell* cells) const;
    void EraseRest(int row, int from, const Cell* cells, Cell* shown);
    // A glyph in the terminal's bottom-right corner would scroll it, without
    // a late wrap.
    bool CornerScrolls(int column, int row) const {
        return row == place_.rows - 1 && column == screen_.columns - 1 && caps_.autoMargin &&
               !caps_.lateWrap && place_.atRightEdge && place_.atBottomEdge;
    }
    void StartWhole();
    void PaintNotice();
    void Place(TerminalSize size, ScreenSize screen);
    std::size_t ShownCells() const {
        return static_cast<std::size_t>(screen_.columns) * static_cast<std::size_t>(screen_.rows);
    }

    const TerminalCapabilities& caps_;
    TerminalSize size_;
    ScreenSize screen_;  // the size of the screen placed
    ScreenPlacement place_;

    std::string out_;
    bool valid_ = false;
    bool noticeShown_ = false;
    uint64_t version_ = 0;
    int cursorColumn_ = 0;  // the screen's cursor as last sent, 1-based
    int cursorRow_ = 0;
    int cursorState_ = -1;  // cursor shown (1), hidden (0), not known (-1)
    // Where the terminal's cursor stands, 0-based; -1 when not known.
    int atColumn_ = -1;
    int atRow_ = -1;
    Rendition current_{};
    bool currentKnown_ = false;

    // The moves' tables, then the frame shown: what a screen of 80x25 writes
    // of them lies on as few pages as it can.
    CursorMoves moves_;
    // The frame shown, row after row at the screen's width; only the cells
    // of the screen in place are ever written.
    union Shown {
        Shown() {}
        Cell all[Screen::kMaxSide * Screen::kMaxSide];
    };
    Shown shown_;
};

}  // namespace devuva
