#pragma once

#include <atomic>
#include <cstddef>

class CLineFeedIndex;
class CMappedFile;

// Counts the line feeds of a whole mapped file into the index, front to back,
// from where the index has got to.
// The pages are read ahead while it counts, and each stretch it has passed is
// given back (the file's pages stay in the system's cache), so that what the
// process holds resident stays small whatever the file's size. A stop, when
// given and set, ends the count after the stretch it is in.
void IndexMappedLineFeeds(const CMappedFile& file, CLineFeedIndex& index, const std::atomic<bool>* stop = nullptr);
// The same over the bytes of a mapping of mappedSize bytes.
void IndexMappedLineFeeds(const unsigned char* data, size_t length, size_t mappedSize, CLineFeedIndex& index,
                          const std::atomic<bool>* stop);
