// The device wired from its parts.
#include "keys/key_decoder.h"
#include "render/frame_writer.h"
