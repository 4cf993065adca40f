/* What holding a file costs before its first window, read whole or mapped,
 * for sizes from 1 MiB to 1 GiB (or up to MAX_MIB), the file in the cache:
 *   read    anonymous block + pread whole, as a small file is held
 *   read+lf the same, counting the line feeds as the bytes arrive
 *   map     mmap read-only + the first screenful touched (64 KiB)
 *   map+lf  mmap + every byte's line feed counted over the mapping
 *   map-read-file FOLDER [MAX_MIB]
 * Prints one line a size: the four times in milliseconds (best of five) and
 * the ratio of read to map. */
#define _GNU_SOURCE
#include <sys/mman.h>

#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static double Now(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec * 1e3 + (double)t.tv_nsec / 1e6;
}

static size_t CountLineFeeds(const unsigned char* p, size_t n)
{
    size_t count = 0;
    const unsigned char* end = p + n;
    while ((p = memchr(p, '\n', (size_t)(end - p))) != NULL) {
        ++count;
        ++p;
    }
    return count;
}

static volatile size_t g_sink;

static void ReadWhole(int fd, size_t size, int countLines)
{
    unsigned char* block = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED)
        exit(1);
    if (size >= (2u << 20))
        madvise(block, size, MADV_HUGEPAGE);
    const size_t stretch = 8u << 20;
    size_t lines = 0;
    for (size_t at = 0; at < size;) {
        const size_t want = size - at < stretch ? size - at : stretch;
        const ssize_t n = pread(fd, block + at, want, (off_t)at);
        if (n <= 0)
            exit(1);
        if (countLines)
            lines += CountLineFeeds(block + at, (size_t)n);
        at += (size_t)n;
    }
    g_sink = lines + block[size / 2];
    munmap(block, size);
}

static void MapAndTouch(int fd, size_t size, int countLines)
{
    const unsigned char* bytes = mmap(NULL, size, PROT_READ, MAP_SHARED, fd, 0);
    if (bytes == MAP_FAILED)
        exit(1);
    const size_t screen = size < (64u << 10) ? size : (64u << 10);
    size_t sum = 0;
    for (size_t at = 0; at < screen; at += 64)
        sum += bytes[at];
    if (countLines)
        sum += CountLineFeeds(bytes, size);
    g_sink = sum;
    munmap((void*)bytes, size);
}

typedef void (*Hold)(int fd, size_t size, int countLines);

static double Best(Hold hold, int fd, size_t size, int countLines)
{
    double best = 1e30;
    for (int i = 0; i < 5; ++i) {
        const double t0 = Now();
        hold(fd, size, countLines);
        const double t = Now() - t0;
        if (t < best)
            best = t;
    }
    return best;
}

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const size_t maxMib = argc > 2 ? (size_t)atol(argv[2]) : 1024;
    char path[4096];
    snprintf(path, sizeof path, "%s/map-or-read.bin", argv[1]);
    const int fd = open(path, O_RDWR | O_CREAT | O_TRUNC, 0600);
    if (fd < 0)
        return 1;
    unlink(path);
    /* Lines of 80 bytes, as in a log, written a mebibyte at a time. */
    static unsigned char chunk[1u << 20];
    for (size_t i = 0; i < sizeof chunk; ++i)
        chunk[i] = i % 80 == 79 ? '\n' : 'x';
    size_t written = 0;
    printf("%8s %10s %10s %10s %10s %12s\n", "MiB", "read ms", "read+lf ms", "map ms", "map+lf ms", "read/map");
    for (size_t mib = 1; mib <= maxMib; mib *= 2) {
        const size_t size = mib << 20;
        for (; written < size; written += sizeof chunk)
            if (write(fd, chunk, sizeof chunk) != (ssize_t)sizeof chunk)
                return 1;
        ReadWhole(fd, size, 0); /* into the cache */
        const double r = Best(ReadWhole, fd, size, 0);
        const double rl = Best(ReadWhole, fd, size, 1);
        const double m = Best(MapAndTouch, fd, size, 0);
        const double ml = Best(MapAndTouch, fd, size, 1);
        printf("%8zu %10.3f %10.3f %10.3f %10.3f %12.1f\n", mib, r, rl, m, ml, r / m);
        fflush(stdout);
    }
    close(fd);
    return 0;
}
