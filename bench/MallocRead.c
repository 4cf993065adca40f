/* The plain way to hold a file in memory: malloc its size, read it whole.
 * What opening a file costs at least when its bytes are copied.
 *   malloc-read FILE */
#include <sys/stat.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: malloc-read FILE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    unsigned char* p = malloc((size_t)st.st_size + 1);
    if (!p) {
        fprintf(stderr, "malloc-read: no memory for %s\n", argv[1]);
        return 1;
    }
    for (off_t at = 0; at < st.st_size;) {
        const ssize_t n = pread(fd, p + at, (size_t)(st.st_size - at), at);
        if (n <= 0) {
            perror(argv[1]);
            return 1;
        }
        at += n;
    }
    /* A byte of the data decides the output, so that the read is not dropped. */
    return printf("%d\n", p[st.st_size / 2]) < 0;
}
