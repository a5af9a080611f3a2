// The PC keyboard's scan codes for the keys that have no character code. The
// program reads such a key as 0 followed by its scan code, so these numbers
// are what it sees for function, cursor and Alt keys.
//
//   F1-F10      3Bh-44h        F11 85h, F12 86h
//   Shift+F1-10 54h-5Dh        Shift+F11 87h, Shift+F12 88h
//   Ctrl+F1-10  5Eh-67h        Ctrl+F11 89h,  Ctrl+F12 8Ah
//   Alt+F1-10   68h-71h        Alt+F11 8Bh,   Alt+F12 8Ch
//
//   key     plain  Ctrl  Alt        key     plain  Ctrl  Alt
//   Home     47h   77h   97h        End      4Fh   75h   9Fh
//   Up       48h   8Dh   98h        Down     50h   91h   A0h
//   PgUp     49h   84h   99h        PgDn     51h   76h   A1h
//   Left     4Bh   73h   9Bh        Right    4Dh   74h   9Dh
//   Ins      52h   92h   A2h        Del      53h   93h   A3h
//   (Shift leaves the cursor and edit keys as they are.)
//
//   Shift+Tab 0Fh
//   Alt+letter: the letter key's own code, by the rows of the keyboard
//     Q10 W11 E12 R13 T14 Y15 U16 I17 O18 P19
//     A1E S1F D20 F21 G22 H23 J24 K25 L26
//     Z2C X2D C2E V2F B30 N31 M32
//   Alt+1..9, Alt+0: 78h-80h, 81h
//
// When a key is held with several modifiers, Alt wins over Ctrl and Ctrl
// over Shift, as the keyboard's own handler did.
#pragma once

#include <cstdint>

namespace devuva::scan {

// The keys the terminal can report without a character code.
enum class NamedKey : uint8_t {
    kF1,
    kF2,
    kF3,
    kF4,
    kF5,
    kF6,
    kF7,
    kF8,
    kF9,
    kF10,
    kF11,
    kF12,
    kHome,
    kUp,
    kPgUp,
    kLeft,
    kRight,
    kEnd,
    kDown,
    kPgDn,
    kIns,
    kDel,
    kBackTab,
};

enum class Modifier : uint8_t { kNone, kShift, kCtrl, kAlt };

// The scan code of a named key held with a modifier.
uint8_t Of(NamedKey key, Modifier modifier);

// Alt held with a letter (either case) or a digit; 0 for any other character.
uint8_t OfAlt(uint8_t character);

}  // namespace devuva::scan
