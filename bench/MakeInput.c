/* Writes a benchmark input of one kind and size to a file, the same bytes on
 * every run. With a needle, the needle goes in about 4 KiB before the end, at
 * the start of a character, so that a search for it reads nearly the whole
 * file; its offset is printed.
 *   make-input KIND BYTES FILE [NEEDLE]
 * KIND: log (lines of 40 to 160 bytes with tab-separated fields), random
 * (random bytes), nolf (words and tabs without any line feed), long (lines of
 * 20 to 200 KB of words and tabs), utf8 (lines of Japanese, accented Latin and
 * ASCII, with a tab in some). */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kChunk = 1 << 20, kNeedleGap = 4096 };

static uint64_t state = 0x9E3779B97F4A7C15ull;

static uint64_t next_random(void)
{
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
}

static size_t below(size_t n)
{
    return (size_t)(next_random() % n);
}

/* Each maker fills out with the next piece of its input (at most kChunk
 * bytes) and returns its length. */
typedef size_t (*Maker)(char* out);

static size_t make_log(char* out)
{
    static uint64_t serial;
    static const char xs[] =
        "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx";
    const int n = sprintf(out, "2026-12-18 10:51:%02d\tINFO\tworker-%d\trequest %llu %.*s\n", (int)(serial % 60),
                          (int)below(64), (unsigned long long)serial, (int)below(100), xs);
    ++serial;
    return (size_t)n;
}

static size_t make_random(char* out)
{
    for (size_t i = 0; i < kChunk; i += 8) {
        const uint64_t v = next_random();
        memcpy(out + i, &v, 8);
    }
    return kChunk;
}

static const char words[] = "lorem ipsum dolor sit amet\tconsectetur adipiscing elit ";

static size_t make_nolf(char* out)
{
    const size_t n = sizeof words - 1;
    size_t at = 0;
    for (; at + n <= kChunk; at += n)
        memcpy(out + at, words, n);
    return at;
}

static size_t make_long(char* out)
{
    const size_t length = 20000 + below(180000);
    const size_t n = sizeof words - 1;
    size_t at = 0;
    for (; at + n < length; at += n)
        memcpy(out + at, words, n);
    out[at++] = '\n';
    return at;
}

static size_t make_utf8(char* out)
{
    static const char* const pieces[] = {
        "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",             /* three characters of three bytes */
        "\xe3\x81\xae",                                     /* one */
        "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88", /* four */
        "\xe6\x9d\xb1\xe4\xba\xac",                         /* two */
        " 2026 ",                                           /* ASCII */
        "\xe3\x80\x82",                                     /* an ideographic full stop */
        " caf\xc3\xa9 na\xc3\xafve \xc3\xbc",               /* two-byte Latin letters */
        "\t",
    };
    const size_t count = sizeof pieces / sizeof pieces[0];
    const size_t n = 10 + below(40);
    size_t at = 0;
    for (size_t i = 0; i < n; ++i) {
        const char* p = pieces[below(count)];
        const size_t len = strlen(p);
        memcpy(out + at, p, len);
        at += len;
    }
    out[at++] = '\n';
    return at;
}

static const struct {
    const char* name;
    Maker make;
} kinds[] = {
    {"log", make_log}, {"random", make_random}, {"nolf", make_nolf}, {"long", make_long}, {"utf8", make_utf8},
};

static Maker maker_named(const char* name)
{
    for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i)
        if (strcmp(kinds[i].name, name) == 0)
            return kinds[i].make;
    return NULL;
}

int main(int argc, char** argv)
{
    if (argc < 4 || argc > 5) {
        fprintf(stderr, "usage: make-input log|random|nolf|long|utf8 BYTES FILE [NEEDLE]\n");
        return 2;
    }
    const Maker make = maker_named(argv[1]);
    const long long size = atoll(argv[2]);
    const char* needle = argc == 5 ? argv[4] : NULL;
    if (!make || size <= 0 || (needle && size < (long long)(strlen(needle) + kNeedleGap))) {
        fprintf(stderr, "make-input: no input of kind '%s' and %s bytes\n", argv[1], argv[2]);
        return 2;
    }
    FILE* out = fopen(argv[3], "wb");
    if (!out) {
        perror(argv[3]);
        return 1;
    }
    static char piece[kChunk];
    const long long needleAt = needle ? size - kNeedleGap - (long long)strlen(needle) : -1;
    long long placedAt = -1;
    for (long long done = 0; done < size;) {
        size_t n = make(piece);
        if ((long long)n > size - done)
            n = (size_t)(size - done);
        size_t split = n;
        if (placedAt < 0 && needleAt >= 0 && done + (long long)n > needleAt) {
            /* Within the piece, at the start of a UTF-8 character. */
            split = needleAt > done ? (size_t)(needleAt - done) : 0;
            while (split < n && ((unsigned char)piece[split] & 0xC0) == 0x80)
                ++split;
        }
        if (fwrite(piece, 1, split, out) != split)
            break;
        done += (long long)split;
        if (split < n || (placedAt < 0 && done == needleAt)) {
            placedAt = done;
            fputs(needle, out);
            done += (long long)strlen(needle);
            const size_t rest = n - split < (size_t)(size - done) ? n - split : (size_t)(size - done);
            if (fwrite(piece + split, 1, rest, out) != rest)
                break;
            done += (long long)rest;
        }
    }
    const int failed = ferror(out);
    if (fclose(out) != 0 || failed) {
        perror(argv[3]);
        return 1;
    }
    if (needle)
        printf("%lld\n", placedAt);
    return 0;
}
