// A terminal library outside the terminal.
#include <curses.h>
