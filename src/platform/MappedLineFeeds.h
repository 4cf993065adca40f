#pragma once

class CLineFeedIndex;
class CMappedFile;

// Counts the line feeds of a whole mapped file into the index, front to back.
// The pages are read ahead while it counts, and each stretch it has passed is
// given back (the file's pages stay in the system's cache), so that what the
// process holds resident stays small whatever the file's size.
void IndexMappedLineFeeds(const CMappedFile& file, CLineFeedIndex& index);
