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
    // The move that takes the terminal's cursor to where the screen's cursor
    // stood in the last frame, on the terminal; empty when no frame placed
    // the screen or that row is not shown. Valid until the next call.
    std::string_view CursorMove();

  private:
    // The cells' cursor strings: a slot for every cell of the 80x25 screen.
    static constexpr int kCellSlots = 2048;

    // The strings of one template for N parameters, each made once (tparm
    // is costly), or each time for one too long to keep. While the indexes
    // in use are fewer than N each has a slot of its own; beyond that (the
    // cells of a screen larger than 80x25) they share the N slots, each slot
    // keeping the index it holds, so memory stays N strings whatever the
    // screen. Only the slots in use are ever written.
    template <std::size_t N>
    class MoveStrings {
      public:
        MoveStrings() {}
        std::string_view Get(const TerminalCapabilities& caps, std::size_t index,
                             const std::string& pattern, int first, int second = 0);
        // Indexes from 0 to count - 1 come next, none of them made.
        void Forget(std::size_t count);
        bool Shared() const { return shared_; }

      private:
        static constexpr std::size_t kWords = (N + 63) / 64;
        struct Entry {
            uint8_t len;
            char text[11];
        };
        // Left as they are found, as the screen's cells are.
        union Slots {
            Slots() {}
            Entry all[N];
        };
        union Made {
            Made() {}
            uint64_t words[kWords];
        };
        union Held {
            Held() {}
            uint16_t index[N];
        };
        // What is made first: written whenever the screen takes its place,
        // it then shares a page with what comes before it.
        Made made_;
        Slots slots_;
        Held held_;  // the index a shared slot holds
        bool shared_ = false;
        TerminalString tooLong_;  // one that does not fit an entry, made each time
    };

    // The cursor strings of a screen whose every cell's string is its row's
    // part followed by its column's part, as xterm's "ESC[12;40H" is "ESC[12;"
    // and "40H": the parts alone, a few hundred bytes where the whole strings
    // would take 24 kB at 80x25. Made once and checked against every cell's
    // string as the screen takes its place; where a terminal's strings do not
    // part so, the cells' strings are kept whole.
    class SplitMoves {
      public:
        SplitMoves() {}
        // False, with nothing kept, where a cell's string is not its parts.
        bool Make(const TerminalCapabilities& caps, const ScreenPlacement& place, int columns);
        void Forget() { made_ = false; }
        bool Made() const { return made_; }
        std::string_view Get(int column, int row);

      private:
        using Part = ShortBytes<12>;
        // As many as a screen whose cells have slots of their own (at least
        // 24 rows) has: only such a screen's strings are made at once.
        static constexpr int kMostRows = kCellSlots / Screen::kColumns;
        static constexpr int kMostColumns = kCellSlots / (Screen::kRows - 1);
        // Left as they are found, as the screen's cells are.
        union Parts {
            Parts() {}
            struct {
                Part rows[kMostRows];
                Part columns[kMostColumns];
            } all;
        };
        Parts parts_;
        TerminalString joined_;
        bool made_ = false;
    };

    void Append(std::string_view bytes) { out_.append(bytes); }
    void Append(const TerminalString& seq) { out_.append(seq.text, seq.len); }
    std::string_view Cup(int column, int row);
    std::string_view Hpa(int column);
    std::string_view Cuf(int count);
    std::string_view Cub(int count);
    void MoveTo(int column, int row, const Cell* rowCells);
    void SetRendition(const Rendition& want);
    void AppendGlyph(uint8_t code) { out_.append(caps_.glyphs[code].text, caps_.glyphs[code].len); }
    void SetCursorVisible(bool visible);
    bool IsBlank(const Cell& cell) const {
        return caps_.glyphs[cell.code].len == 1 && caps_.glyphs[cell.code].text[0] == ' ';
    }
    bool PaintBlankScreen(const Screen& screen);
    void PaintRows(const Screen& screen);
    void StartWhole();
    void PaintNotice();
    void Place(TerminalSize size, ScreenSize screen);
    void MakeMoves();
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

    // The tables last, the small ones first: what a screen of 80x25 writes of
    // them lies on as few pages as it can.
    static constexpr std::size_t kMaxSide = Screen::kMaxSide;
    SplitMoves split_;
    MoveStrings<kMaxSide> hpa_;
    // Behind the last column the cursor may stand one further.
    MoveStrings<kMaxSide + 1> cuf_, cub_;
    MoveStrings<kCellSlots> cup_;
    // The frame shown, row after row at the screen's width; only the cells
    // of the screen in place are ever written.
    union Shown {
        Shown() {}
        Cell all[kMaxSide * kMaxSide];
    };
    Shown shown_;
};

}  // namespace devuva
