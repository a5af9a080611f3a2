// Leans on a room beside it: the state rests on the runtime alone.
#include "file/text_file.h"
