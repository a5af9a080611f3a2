// Keeps to the floors.
#include "file/text_file.h"
#include "runtime/random.h"
#include "state/other.h"
