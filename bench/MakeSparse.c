/* Makes a sparse file of a size: holes, read as zeros and taking no disk,
 * with a line of text at its start, at every quarter and 4 KiB before its
 * end, so that it has a few lines to step over.
 *   make-sparse BYTES FILE */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        fprintf(stderr, "usage: make-sparse BYTES FILE\n");
        return 2;
    }
    const long long bytes = atoll(argv[1]);
    if (bytes < 8192) {
        fprintf(stderr, "make-sparse: %s bytes is too few\n", argv[1]);
        return 2;
    }
    const int fd = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || ftruncate(fd, bytes) != 0) {
        perror(argv[2]);
        return 1;
    }
    const long long at[] = {0, bytes / 4, bytes / 2, bytes / 4 * 3, bytes - 4096};
    for (size_t i = 0; i < sizeof at / sizeof at[0]; ++i) {
        char line[96];
        const int n = snprintf(line, sizeof line, "kelo sparse marker %zu at %lld\n", i, at[i]);
        if (pwrite(fd, line, (size_t)n, at[i]) != n) {
            perror(argv[2]);
            return 1;
        }
    }
    if (close(fd) != 0) {
        perror(argv[2]);
        return 1;
    }
    return 0;
}
