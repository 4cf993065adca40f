#pragma once

#include <sys/stat.h>

// Whether two status records are of one file, whatever names led to it.
[[nodiscard]] inline bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}
