// The record owns the text file.
#include "file/text_file.h"

TextFile file;
