/* Appends log lines to a file at a steady rate, as a busy service logs: every
 * 10 ms the lines due by then, whole lines in one write. Each line starts with
 * the CLOCK_MONOTONIC time of its write in nanoseconds (20 digits and a space),
 * taken just before the write, so that a reader on the same machine can tell
 * how long a line took to reach it. The rest of a line is fields and text of
 * 40 to 140 bytes, as bench/MakeInput.c makes for its log. Prints the bytes
 * written, the seconds taken and the longest write in milliseconds: a write
 * the kernel holds up (while it writes dirty pages back) delays its lines
 * before any reader can see them.
 *   follow-writer FILE MB_PER_SECOND SECONDS   (MB: 10^6 bytes) */
#include <errno.h>
#include <fcntl.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

enum { kTickNs = 10 * 1000 * 1000, kStampDigits = 20, kMaxLine = 256 };

static uint64_t state = 0x9E3779B97F4A7C15ull;

static uint64_t next_random(void)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static uint64_t now_ns(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (uint64_t)t.tv_sec * 1000000000u + (uint64_t)t.tv_nsec;
}

/* One line after its stamp's place, which is left for the stamp; returns its length. */
static size_t make_line(char* out)
{
    static uint64_t serial;
    static const char xs[] =
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    const int n = snprintf(out + kStampDigits, kMaxLine - kStampDigits, " INFO\tworker-%d\trequest %llu %.*s\n",
                           (int)(next_random() % 64), (unsigned long long)serial, (int)(next_random() % 100), xs);
    ++serial;
    return (size_t)(kStampDigits + n);
}

static void put_stamp(char* at, uint64_t ns)
{
    for (int i = kStampDigits - 1; i >= 0; --i, ns /= 10)
        at[i] = (char)('0' + ns % 10);
}

static int write_all(int fd, const char* bytes, size_t n)
{
    while (n > 0) {
        const ssize_t done = write(fd, bytes, n);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return -1;
        bytes += done;
        n -= (size_t)done;
    }
    return 0;
}

int main(int argc, char** argv)
{
    const double rate = argc == 4 ? atof(argv[2]) * 1e6 : 0;
    const double seconds = argc == 4 ? atof(argv[3]) : 0;
    if (rate <= 0 || seconds <= 0) {
        fprintf(stderr, "usage: follow-writer FILE MB_PER_SECOND SECONDS\n");
        return 2;
    }
    const int fd = open(argv[1], O_WRONLY | O_APPEND);
    if (fd < 0) {
        perror(argv[1]);
        return 1;
    }
    /* A tick's lines, and where each starts, to stamp them just before the write. */
    const size_t perTick = (size_t)(rate * kTickNs / 1e9);
    char* const buffer = malloc(perTick + kMaxLine);
    size_t* const starts = malloc((perTick / (kStampDigits + 16) + 2) * sizeof *starts);
    if (!buffer || !starts) {
        fprintf(stderr, "follow-writer: no memory for %zu bytes a tick\n", perTick);
        return 1;
    }
    const uint64_t start = now_ns();
    const uint64_t ticks = (uint64_t)(seconds * 1e9 / kTickNs);
    double due = 0; /* bytes due by now, less those written */
    long long written = 0;
    uint64_t longestWrite = 0;
    for (uint64_t tick = 1; tick <= ticks; ++tick) {
        due += rate * kTickNs / 1e9;
        size_t n = 0, lines = 0;
        while (n <= perTick && (double)n < due) {
            starts[lines++] = n;
            n += make_line(buffer + n);
        }
        const uint64_t stamp = now_ns();
        for (size_t i = 0; i < lines; ++i)
            put_stamp(buffer + starts[i], stamp);
        if (write_all(fd, buffer, n) != 0) {
            perror(argv[1]);
            return 1;
        }
        const uint64_t wrote = now_ns() - stamp;
        if (wrote > longestWrite)
            longestWrite = wrote;
        due -= (double)n;
        written += (long long)n;
        /* On the schedule from the start: a late tick makes the next one sooner. */
        const uint64_t next = start + tick * (uint64_t)kTickNs;
        const struct timespec at = {(time_t)(next / 1000000000u), (long)(next % 1000000000u)};
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &at, NULL) == EINTR) {
        }
    }
    printf("%lld %.6f %.3f\n", written, (double)(now_ns() - start) / 1e9, (double)longestWrite / 1e6);
    return close(fd) == 0 ? 0 : 1;
}
