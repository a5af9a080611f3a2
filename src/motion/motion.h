// Where the item goes in a live run: its start, its runs of one direction,
// one step, and the border rules. Directions 0-7 run clockwise from up.
// Columns and rows are 8-bit and wrap modulo 256. On a screen of W columns
// and H rows (80x25 unless the screen takes the terminal's size) the border
// rules aim at columns 1 to W-1 and rows 1 to H-1, and only the values 0, 1
// and W-1 of the column and 0, 1 and H-1 of the row trigger them, so an item
// carried past the field by a run's first step wanders on outside it until
// it comes back.
//
// Kept inside, the same checks run before each step instead of after it,
// against a field that depends on the text's length and the screen's size,
// so every cell of the text stays on the screen.
#pragma once

#include <cstddef>

#include "console/screen.h"
#include "runtime/random.h"
#include "state/saver_state.h"

namespace devuva {

// A start in columns 1 to W-1 and rows 1 to H-1: both drawn again until both
// are above 0.
void PickStart(Item& item, Random& random, ScreenSize screen);
// A new direction, then a new run length of 0-79.
void PickDirection(Item& item, Random& random);
// One cell in the current direction; a code above 7 stays put.
void StepOnce(Item& item);
// The ten border checks, in order.
void KeepInside(Item& item, Random& random, ScreenSize screen);

// The start positions from which every cell of a text lies on the screen
// above its last row, and, for a text that fits, left of its last column.
struct Field {
    uint8_t left, right, top, bottom;
    bool operator==(const Field&) const = default;
};

// The field of a text of `length` characters on a screen W wide and H high
// (columns 1 to W-L, rows 1 to H-1); the "X" and the empty message take one
// cell. A text of W-1 or more starts in column 1, and one that wraps onto a
// second row starts a row higher.
Field FieldFor(std::size_t length, ScreenSize screen);
// A position outside the field goes to the field's nearest cell; nothing is drawn.
void PutInField(Item& item, const Field& field);
// The border checks against the field's edges, made before a step so that
// the step stays inside it: the position put in the field, then the ten
// checks with the field's edges for 1, 79, 1 and 24. A field one column wide
// has one check instead: redraw until the direction is up or down, down on
// its first row, up on its last.
void KeepInField(Item& item, Random& random, const Field& field);

}  // namespace devuva
