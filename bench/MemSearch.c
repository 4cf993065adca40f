/* The least a search step over a file in memory costs: the file is read
 * first, then memmem (forwards) or memrchr and memcmp (backwards) looks for
 * the pattern over every byte. Prints the seconds of the scan and the hit.
 *   mem-search FILE PATTERN [--backward] */
#define _GNU_SOURCE
#include <sys/stat.h>

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const unsigned char* find_backward(const unsigned char* p, size_t n, const char* pattern, size_t m)
{
    const unsigned char last = (unsigned char)pattern[m - 1];
    for (size_t end = n; end >= m;) {
        const unsigned char* at = memrchr(p + m - 1, last, end - (m - 1));
        if (!at)
            return NULL;
        const unsigned char* start = at - (m - 1);
        if (memcmp(start, pattern, m) == 0)
            return start;
        end = (size_t)(at - p);
    }
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc < 3 || argc > 4 || strlen(argv[2]) == 0) {
        fprintf(stderr, "usage: mem-search FILE PATTERN [--backward]\n");
        return 2;
    }
    const int backward = argc == 4 && strcmp(argv[3], "--backward") == 0;
    const int fd = open(argv[1], O_RDONLY);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0) {
        perror(argv[1]);
        return 1;
    }
    const size_t n = (size_t)st.st_size;
    unsigned char* p = malloc(n + 1);
    if (!p) {
        fprintf(stderr, "mem-search: no memory for %s\n", argv[1]);
        return 1;
    }
    for (size_t at = 0; at < n;) {
        const ssize_t got = pread(fd, p + at, n - at, (off_t)at);
        if (got <= 0) {
            perror(argv[1]);
            return 1;
        }
        at += (size_t)got;
    }
    const size_t m = strlen(argv[2]);
    struct timespec t0, t1;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    const unsigned char* hit = backward ? find_backward(p, n, argv[2], m) : memmem(p, n, argv[2], m);
    clock_gettime(CLOCK_MONOTONIC, &t1);
    const double seconds = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) / 1e9;
    if (hit)
        printf("%.6f %lld\n", seconds, (long long)(hit - p));
    else
        printf("%.6f none\n", seconds);
    return 0;
}
