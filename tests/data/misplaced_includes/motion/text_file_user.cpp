// Names the text file from a room that does not own it.
#include "file/text_file.h"

void Read(devuva::TextFile& file);
