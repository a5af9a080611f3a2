// Runs up a floor.
#include "control/saver.h"
