// Keeps to the floors.
#include "runtime/random.h"
#include "state/other.h"
