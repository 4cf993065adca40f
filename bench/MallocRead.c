/* The plain way to hold a file in memory: malloc its size, read it whole.
 *   malloc-read FILE */
#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2)
        return 2;
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return 1;
    unsigned char* p = malloc((size_t)st.st_size + 1);
    for (off_t at = 0; at < st.st_size;) {
        const ssize_t n = pread(fd, p + at, (size_t)(st.st_size - at), at);
        if (n <= 0)
            return 1;
        at += n;
    }
    return p[st.st_size / 2] == 0x5a ? 0 : 0;
}
