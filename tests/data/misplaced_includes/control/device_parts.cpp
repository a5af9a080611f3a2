// Reaches past the device into its parts.
#include "keys/key_decoder.h"
#include "render/frame_writer.h"
