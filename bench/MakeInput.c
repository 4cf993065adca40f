/* Writes a benchmark input of the given kind and size to standard output,
 * the same bytes on every run: random bytes, or text without any line feed.
 *   make-input random|nolf BYTES */
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    const long long size = atoll(argv[2]);
    static unsigned char block[1 << 20];
    const char* words = "lorem ipsum dolor sit amet\tconsectetur adipiscing elit ";
    const size_t wordsLength = strlen(words);
    uint64_t state = 0x9E3779B97F4A7C15ull;
    size_t phase = 0;
    for (long long done = 0; done < size;) {
        const size_t n = (size_t)(size - done < (long long)sizeof block ? size - done : (long long)sizeof block);
        for (size_t i = 0; i < n; ++i) {
            if (strcmp(argv[1], "random") == 0) {
                state ^= state << 13;
                state ^= state >> 7;
                state ^= state << 17;
                block[i] = (unsigned char)state;
            } else {
                block[i] = (unsigned char)words[phase];
                phase = (phase + 1) % wordsLength;
            }
        }
        fwrite(block, 1, n, stdout);
        done += (long long)n;
    }
    return 0;
}
