// Where the item goes in a live run: its start, its runs of one direction,
// one step, and the border rules. Directions 0-7 run clockwise from up.
// Columns and rows are 8-bit and wrap modulo 256; the border rules aim at
// columns 1-79 and rows 1-24, and only the values 0, 1 and 79 of the column
// and 0, 1 and 24 of the row trigger them, so an item carried past the field
// by a run's first step wanders on outside it until it comes back.
#pragma once

#include "runtime/random.h"
#include "state/saver_state.h"

namespace devuva {

// A start in columns 1-79 and rows 1-24: both drawn again until both are above 0.
void PickStart(Item& item, Random& random);
// A new direction, then a new run length of 0-79.
void PickDirection(Item& item, Random& random);
// One cell in the current direction; a code above 7 stays put.
void StepOnce(Item& item);
// The ten border checks, in order.
void KeepInside(Item& item, Random& random);

}  // namespace devuva
