// The floor for start-up measurements: a process that does nothing but
// write a recorded first frame to its standard output and leave.
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const int fd = open(argv[1], O_RDONLY);
    if (fd < 0) return 1;
    static char frame[1 << 16];
    const ssize_t size = read(fd, frame, sizeof frame);
    if (size < 0) return 1;
    for (ssize_t sent = 0; sent < size;) {
        const ssize_t n = write(1, frame + sent, static_cast<size_t>(size - sent));
        if (n < 0) return 1;
        sent += n;
    }
    return 0;
}
