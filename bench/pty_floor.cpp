// The least a frame can cost here: a program that does nothing but what every
// frame of the saver must, wait 100 ms and then write a frame's bytes to the
// terminal, until its input closes or says "q". The whole-process benchmark
// runs it on the same pseudo-terminal as the saver, as the floor beneath the
// saver's CPU time per frame.
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

int main(int argc, char** argv) {
    const long bytes = argc > 1 ? std::atol(argv[1]) : 0;
    char frame[4096];
    std::memset(frame, 'x', sizeof frame);
    const std::size_t size = static_cast<std::size_t>(bytes < 0 ? 0 : bytes > 4096 ? 4096 : bytes);
    while (true) {
        pollfd input{STDIN_FILENO, POLLIN, 0};
        const timespec frameTime{0, 100'000'000};
        if (ppoll(&input, 1, &frameTime, nullptr) > 0) {
            char key = 0;
            if (read(STDIN_FILENO, &key, 1) <= 0 || key == 'q') return 0;
        }
        if (size > 0 && write(STDOUT_FILENO, frame, size) < 0) return 1;
    }
}
