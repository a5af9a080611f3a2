// The cursor's moves on a terminal, for the frame writer: every string a move
// takes, made from the terminal's templates once (tparm is costly) and kept,
// and the choice of the cheapest move from where the cursor stands. Columns
// and rows are the screen's, from 0; the strings take the terminal's, the
// screen's place on the terminal added.
//
// The strings of every cell of a screen up to 80x25 are made as the screen
// takes its place, not when a frame first needs them: a frame after a sleep
// would pay for the terminal library's formatting many times over. A larger
// screen's cells share slots, each made as frames need it. Where every cell's
// string is its row's part followed by its column's part (xterm's
// "ESC[12;40H" is "ESC[12;" and "40H"), only the parts are kept.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/screen.h"
#include "render/screen_placement.h"
#include "render/terminal_capabilities.h"

namespace devuva {

class CursorMoves {
  public:
    // caps must outlive the moves.
    explicit CursorMoves(const TerminalCapabilities& caps) : caps_(caps) {}
    CursorMoves(const CursorMoves&) = delete;
    CursorMoves& operator=(const CursorMoves&) = delete;

    // The screen stands at place now: the strings of its old place go.
    void Place(const ScreenPlacement& place, ScreenSize screen);
    // The absolute move to a cell. Only rows shown are ever reached: a
    // cursor on a row not shown is hidden.
    std::string_view Cup(int column, int row);
    // The shortest move from where the cursor stands (-1 where that is not
    // known) to a cell: absolute, home, or along the row (carriage return,
    // to a column, forward, back). Empty where the terminal has none.
    std::string_view Cheapest(int atColumn, int atRow, int column, int row);

  private:
    // The cells' cursor strings: a slot for every cell of the 80x25 screen.
    static constexpr int kCellSlots = 2048;

    // The strings of one template for N parameters, each made once, or each
    // time for one too long to keep. While the indexes in use are fewer than
    // N each has a slot of its own; beyond that (the cells of a screen larger
    // than 80x25) they share the N slots, each slot keeping the index it
    // holds, so memory stays N strings whatever the screen. Only the slots in
    // use are ever written.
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
    // part followed by its column's part: the parts alone, a few hundred bytes
    // where the whole strings would take 24 kB at 80x25. Made once and checked
    // against every cell's string as the screen takes its place; where a
    // terminal's strings do not part so, the cells' strings are kept whole.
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

    std::string_view Hpa(int column);
    std::string_view Cuf(int count);
    std::string_view Cub(int count);
    void MakeMoves();

    const TerminalCapabilities& caps_;
    ScreenPlacement place_;
    int columns_ = 0;

    // The tables last, the small ones first: what a screen of 80x25 writes of
    // them lies on as few pages as it can.
    static constexpr std::size_t kMaxSide = Screen::kMaxSide;
    SplitMoves split_;
    MoveStrings<kMaxSide> hpa_;
    // Behind the last column the cursor may stand one further.
    MoveStrings<kMaxSide + 1> cuf_, cub_;
    MoveStrings<kCellSlots> cup_;
};

}  // namespace devuva
