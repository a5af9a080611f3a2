// Reaches into a room beside it.
#include "record/record.h"
