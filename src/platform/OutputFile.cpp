#include "platform/OutputFile.h"

#include "platform/SameFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <utility>

#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr std::size_t kBufferSize = 64 * 1024;
constexpr int kTemporaryNameTries = 100;

std::string Cause(int err)
{
    return std::strerror(err);
}

COutputFile::OpenResult Refused(std::string why)
{
    return {std::nullopt, std::move(why)};
}

// What a name is that no output can be written to.
std::string Refusal(mode_t mode)
{
    if (S_ISDIR(mode))
        return "it is a folder";
    if (S_ISBLK(mode))
        return "it is a block device, not a file";
    return "it is not a regular file";
}

std::string FolderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool IsShown(const struct stat& target, const std::string& shown)
{
    struct stat file {};
    return !shown.empty() && ::stat(shown.c_str(), &file) == 0 && SameFile(file, target);
}

// A new file in the folder under a name no other file has (O_EXCL), with the
// mode a new file gets from the umask; -1 with errno set when none could be
// made.
int CreateTemporary(const std::string& folder, std::string& name)
{
    std::random_device seed;
    std::mt19937_64 random((std::uint64_t{seed()} << 32) | seed());
    for (int i = 0; i < kTemporaryNameTries; ++i) {
        char suffix[17];
        std::snprintf(suffix, sizeof suffix, "%016llx", static_cast<unsigned long long>(random()));
        name = folder + (folder.back() == '/' ? "" : "/") + ".kelo-" + suffix + ".tmp";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

// Where the file goes once it is complete, and what it replaces there.
struct COutputFile::Placement {
    std::string target;
    std::optional<struct stat> existing;
};

COutputFile::OpenResult COutputFile::Open(const std::string& name, const std::string& shown)
{
    if (name.empty())
        return Refused(Cause(ENOENT));
    struct stat entry {};
    if (::lstat(name.c_str(), &entry) != 0) {
        if (errno != ENOENT)
            return Refused(Cause(errno));
        return Replace({name, std::nullopt}, shown);
    }
    if (S_ISREG(entry.st_mode))
        return Replace({name, entry}, shown);
    if (S_ISCHR(entry.st_mode) || S_ISFIFO(entry.st_mode))
        return Stream(name, entry);
    if (!S_ISLNK(entry.st_mode))
        return Refused(Refusal(entry.st_mode));

    // Through a link: a regular file is replaced where it is, and the link
    // stays a link; a pipe (the descriptor links of /dev/stdout and
    // /dev/fd/N) is written into. Nothing is created where a link points to
    // nothing, and no device is written through a link.
    struct stat target {};
    if (::stat(name.c_str(), &target) != 0)
        return Refused(errno == ENOENT ? "it is a symbolic link to nothing" : Cause(errno));
    if (S_ISFIFO(target.st_mode))
        return Stream(name, target);
    if (!S_ISREG(target.st_mode))
        return Refused("it is a symbolic link to something that is not a regular file");
    const std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(name.c_str(), nullptr), &std::free);
    if (!resolved)
        return Refused(Cause(errno));
    return Replace({resolved.get(), target}, shown);
}

COutputFile::OpenResult COutputFile::Replace(const Placement& placement, const std::string& shown)
{
    if (placement.existing) {
        if (IsShown(*placement.existing, shown))
            return Refused("it is the file being printed");
        // A file the user may not write stays as it is, although its folder
        // would let a new one take its place.
        if (::access(placement.target.c_str(), W_OK) != 0)
            return Refused(Cause(errno));
    }
    std::string temporary;
    const int fd = CreateTemporary(FolderOf(placement.target), temporary);
    if (fd < 0)
        return Refused(Cause(errno));
    if (placement.existing) {
        // The new file keeps the permissions and, where we may, the owner of
        // the one it replaces.
        const struct stat& old = *placement.existing;
        (void)::fchmod(fd, old.st_mode & 0777);
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
    }
    return {COutputFile(fd, std::move(temporary), placement.target), {}};
}

// A pipe or a device: opened without waiting for a reader, which would block
// for ever, and then written in the ordinary blocking way.
COutputFile::OpenResult COutputFile::Stream(const std::string& name, const struct stat& expected)
{
    const int fd = ::open(name.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return Refused(errno == ENXIO && S_ISFIFO(expected.st_mode) ? "no program reads from the pipe" : Cause(errno));
    COutputFile file(fd, {}, name);
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        return Refused(Cause(errno));
    if (!SameFile(opened, expected))
        return Refused("it changed while it was opened");
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Refused(Cause(errno));
    return {std::move(file), {}};
}

COutputFile::COutputFile(int fd, std::string temporary, std::string target)
    : m_fd(fd), m_temporary(std::move(temporary)), m_target(std::move(target))
{
    m_buffer.reserve(kBufferSize);
}

COutputFile::COutputFile(COutputFile&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)),
      m_temporary(std::exchange(other.m_temporary, {})),
      m_target(std::move(other.m_target)),
      m_buffer(std::move(other.m_buffer)),
      m_error(other.m_error),
      m_writer(std::move(other.m_writer))
{
}

COutputFile::~COutputFile()
{
    Discard();
}

bool COutputFile::Write(const void* bytes, std::size_t size)
{
    if (m_error != 0 || m_fd < 0)
        return false;
    if (m_buffer.size() + size > kBufferSize && !Flush())
        return false;
    if (size >= kBufferSize)
        return WriteAll(static_cast<const char*>(bytes), size);
    m_buffer.insert(m_buffer.end(), static_cast<const char*>(bytes), static_cast<const char*>(bytes) + size);
    return true;
}

std::optional<std::string> COutputFile::Commit()
{
    if (m_fd < 0)
        return Cause(m_error != 0 ? m_error : EBADF);
    bool ok = Flush();
    // A file system may report a full disk only when the data reach it.
    if (ok && !m_temporary.empty() && m_writer.fsync(m_fd) != 0) {
        m_error = errno;
        ok = false;
    }
    // Linux releases the descriptor even when close is interrupted.
    if (m_writer.close(std::exchange(m_fd, -1)) != 0 && errno != EINTR && ok) {
        m_error = errno;
        ok = false;
    }
    if (ok && !m_temporary.empty() && m_writer.rename(m_temporary.c_str(), m_target.c_str()) != 0) {
        m_error = errno;
        ok = false;
    }
    if (!ok) {
        Discard();
        return Cause(m_error);
    }
    m_temporary.clear();
    return std::nullopt;
}

bool COutputFile::Flush()
{
    const bool ok = WriteAll(m_buffer.data(), m_buffer.size());
    m_buffer.clear();
    return ok;
}

bool COutputFile::WriteAll(const char* bytes, std::size_t size)
{
    if (m_error != 0)
        return false;
    while (size > 0) {
        const ssize_t written = m_writer.write(m_fd, bytes, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            m_error = written < 0 ? errno : EIO;
            return false;
        }
        bytes += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

void COutputFile::Discard()
{
    if (m_fd >= 0)
        (void)m_writer.close(std::exchange(m_fd, -1));
    if (!m_temporary.empty())
        ::unlink(m_temporary.c_str());
    m_temporary.clear();
}
