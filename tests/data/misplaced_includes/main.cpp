// The entry point wires the device from its parts, but the text file stays
// the record's.
#include "file/text_file.h"
#include "keys/key_decoder.h"
#include "render/frame_writer.h"
