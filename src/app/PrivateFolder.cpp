/*
 * Settles on a folder by putting each candidate through the same check. ForThisUser feeds Find
 * with the environment's folders and the real user id, and WhyNotPrivate gives the verdict as a
 * text, empty for success. The result carries either a path or a problem, never both.
 */
#include "app/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include <sys/stat.h>

#include <unistd.h>

namespace {

bool IsAbsolute(const char* path)
{
    return path && path[0] == '/';
}

std::string Octal(mode_t mode)
{
    std::string digits;
    // Three bits make a digit, highest first: 0750 gives 7, 5, 0.
    for (int shift = 6; shift >= 0; shift -= 3)
        digits += static_cast<char>('0' + ((mode >> shift) & 7));
    return digits;
}

} // namespace

std::string WhyNotPrivate(const std::string& path, uid_t user)
{
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0)
        return path + " cannot be examined: " + std::strerror(errno);
    if (S_ISLNK(status.st_mode))
        return path + " is a symbolic link";
    if (!S_ISDIR(status.st_mode))
        return path + " is not a folder";
    if (status.st_uid != user)
        return path + " belongs to another user";
    // A single bit for group or others is enough to refuse: 0750 & 077 leaves 050, while 0700
    // leaves 0.
    if ((status.st_mode & 077) != 0)
        return path + " may be entered by other users (mode " + Octal(status.st_mode & 0777) + ")";
    return {};
}

PrivateFolder PrivateFolder::Find(const char* runtimeFolder, const char* tempFolder, uid_t user)
{
    // A runtime folder that fails the check is passed over silently; only the fallback's problem
    // is reported.
    if (IsAbsolute(runtimeFolder) && WhyNotPrivate(runtimeFolder, user).empty())
        return {runtimeFolder, {}};
    const std::string folder =
        std::string(IsAbsolute(tempFolder) ? tempFolder : "/tmp") + "/kelo-" + std::to_string(user);
    // mkdir makes the folder private at once and fails on anything already
    // there, which is then examined as it is found.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {{}, folder + " cannot be made: " + std::strerror(errno)};
    std::string problem = WhyNotPrivate(folder, user);
    if (!problem.empty())
        return {{}, std::move(problem)};
    return {folder, {}};
}

PrivateFolder PrivateFolder::ForThisUser()
{
    return Find(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR"), ::getuid());
}
