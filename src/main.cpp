// Placeholder entry point until the terminal device lands.
#include <cstdio>

int main() {
    std::fputs("devuva: the terminal console is not built yet\n", stderr);
    return 1;
}
