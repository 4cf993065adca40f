/* A file mapped with its pages made present at once: what opening a file
 * costs at least when its bytes are mapped, not copied.
 *   mmap-populate FILE */
#include <sys/mman.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        fprintf(stderr, "usage: mmap-populate FILE\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0 || st.st_size == 0) {
        fprintf(stderr, "mmap-populate: cannot open a non-empty %s\n", argv[1]);
        return 1;
    }
    const unsigned char* p = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (p == MAP_FAILED) {
        perror(argv[1]);
        return 1;
    }
    return printf("%d\n", p[st.st_size / 2]) < 0;
}
