#include "platform/ReadOnlyFile.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/vfs.h>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

std::string Describe(int err)
{
    switch (err) {
    case ENOENT:
        return "The file does not exist.";
    case EACCES:
    case EPERM:
        return "You do not have permission to read the file.";
    case ENOTDIR:
        return "A part of the path is not a folder.";
    case ENAMETOOLONG:
        return "The path is too long.";
    case ELOOP:
        return "The path has too many symbolic links.";
    case EMFILE:
    case ENFILE:
        return "Too many files are open.";
    case ENOMEM:
        return "There is not enough memory to read the file.";
    case EIO:
        return "The file could not be read because of an input/output error.";
    default:
        return std::string("The file could not be read: ") + std::strerror(err) + ".";
    }
}

std::string TooLarge()
{
    return "The file gives more than " + std::to_string(CReadOnlyFile::kMaxUnsizedLength) +
           " bytes without saying its size; Kelo reads no more of such a file.";
}

// The kernel's pseudo file systems: what their files hold is made when they
// are read, and the size they report (0, or a page) says nothing of it.
bool OnPseudoFileSystem(int fd)
{
    constexpr unsigned long kConfigFsMagic = 0x62656570; // not in linux/magic.h
    static constexpr unsigned long kPseudo[] = {
        PROC_SUPER_MAGIC, SYSFS_MAGIC,        DEBUGFS_MAGIC,       TRACEFS_MAGIC,
        SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, kConfigFsMagic,
    };
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return false;
    const auto type = static_cast<unsigned long>(fs.f_type);
    return std::find(std::begin(kPseudo), std::end(kPseudo), type) != std::end(kPseudo);
}

// How much one read asks for. A read that took long (a slow disk, a network
// file system) halves the next, so that the progress is told and a give-up
// seen every few tens of milliseconds; one that came fast doubles it, up to
// stretches still in the cache when they are handed on, yet few enough to
// cost nothing next to the copy.
class ReadStretch {
public:
    static constexpr std::int64_t kLeast = 64 << 10;
    static constexpr std::int64_t kMost = 8 << 20;

    [[nodiscard]] std::int64_t Size() const { return m_size; }
    void Took(std::chrono::steady_clock::duration took)
    {
        if (took > kSlow)
            m_size = std::max(m_size / 2, kLeast);
        else if (took < kFast)
            m_size = std::min(m_size * 2, kMost);
    }

private:
    static constexpr auto kSlow = std::chrono::milliseconds(50);
    static constexpr auto kFast = std::chrono::milliseconds(12);
    std::int64_t m_size = 1 << 20;
};

std::string AbsolutePath(const std::string& path)
{
    std::error_code ec;
    auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

// Everything but a regular file is refused, with the reason.
std::optional<std::string> CReadOnlyFile::RefuseKind(mode_t mode)
{
    if (S_ISREG(mode))
        return std::nullopt;
    if (S_ISDIR(mode))
        return "It is a folder, not a file.";
    if (S_ISFIFO(mode))
        return "It is a pipe (FIFO), not a regular file.";
    if (S_ISSOCK(mode))
        return "It is a socket, not a regular file.";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "It is a device, not a regular file.";
    return "It is not a regular file.";
}

CReadOnlyFile::OpenResult CReadOnlyFile::Open(const std::string& path)
{
    OpenResult result;
    struct stat before {};
    if (::stat(path.c_str(), &before) != 0) {
        result.error.message = Describe(errno);
        return result;
    }
    if (auto refusal = RefuseKind(before.st_mode)) {
        result.error.message = *refusal;
        return result;
    }
    // Non-blocking, so that a FIFO put in the file's place cannot hang the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.error.message = Describe(errno);
        return result;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result.error.message = Describe(errno);
        ::close(fd);
        return result;
    }
    if (auto refusal = RefuseKind(st.st_mode)) {
        result.error.message = *refusal;
        ::close(fd);
        return result;
    }
    // A file read to its end stays non-blocking: it may be one that waits for
    // data (a kernel log) and must not hang the read either.
    const bool readsToEnd = st.st_size == 0 || OnPseudoFileSystem(fd);
    if (!readsToEnd) {
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0)
            ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    result.file.emplace(CReadOnlyFile(fd, st.st_size, readsToEnd, path));
    return result;
}

CReadOnlyFile::CReadOnlyFile(int fd, std::int64_t length, bool readsToEnd, std::string path)
    : m_fd(fd), m_length(length), m_readsToEnd(readsToEnd), m_path(std::move(path))
{
}

CReadOnlyFile::CReadOnlyFile(CReadOnlyFile&& other) noexcept
    : m_fd(other.m_fd),
      m_length(other.m_length),
      m_readsToEnd(other.m_readsToEnd),
      m_path(std::move(other.m_path)),
      m_reader(std::move(other.m_reader))
{
    other.m_fd = -1;
}

CReadOnlyFile::~CReadOnlyFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

CReadOnlyFile::ReadResult CReadOnlyFile::ReadAll(unsigned char* buffer, std::int64_t length, const ChunkRead& chunkRead)
{
    return ReadRange(buffer, 0, length, chunkRead);
}

namespace {

CReadOnlyFile::Stamp StampOf(const struct stat& st)
{
    return {static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
            static_cast<std::int64_t>(st.st_size),
            static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec};
}

} // namespace

CReadOnlyFile::Stamp CReadOnlyFile::StampNow() const
{
    struct stat st {};
    return ::fstat(m_fd, &st) == 0 ? StampOf(st) : Stamp{};
}

std::optional<CReadOnlyFile::Stamp> CReadOnlyFile::StampAt(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return StampOf(st);
}

CReadOnlyFile::ReadResult CReadOnlyFile::ReadRange(unsigned char* buffer, std::int64_t offset, std::int64_t length,
                                                   const ChunkRead& chunkRead)
{
    ReadStretch stretch;
    ReadResult result;
    while (result.bytesRead < length) {
        const std::int64_t want = std::min(length - result.bytesRead, stretch.Size());
        const auto start = std::chrono::steady_clock::now();
        const ssize_t n =
            m_reader.pread(m_fd, buffer + result.bytesRead, static_cast<size_t>(want), offset + result.bytesRead);
        const int err = errno;
        stretch.Took(std::chrono::steady_clock::now() - start);
        if (n < 0) {
            if (err == EINTR)
                continue;
            result.error = FileError{Describe(err)};
            return result;
        }
        if (n == 0) {
            result.endedEarly = true;
            result.error = FileError{"The file became shorter while it was read (" + std::to_string(result.bytesRead) +
                                     " of " + std::to_string(length) + " bytes)."};
            return result;
        }
        // A reader that gives more than it was asked for is not believed.
        if (n > want) {
            result.error = FileError{Describe(EIO)};
            return result;
        }
        result.bytesRead += n;
        if (chunkRead && !chunkRead(buffer + result.bytesRead - n, n, result.bytesRead)) {
            result.stopped = true;
            return result;
        }
    }
    return result;
}

bool CReadOnlyFile::WouldWait() const
{
    // Asked of the descriptor as it is, whatever its flags: poll says a file
    // that is at its end or in error is ready, so that the read tells which.
    struct pollfd ready {
        m_fd, POLLIN, 0
    };
    int n;
    do
        n = ::poll(&ready, 1, 0);
    while (n < 0 && errno == EINTR);
    return n == 0;
}

CReadOnlyFile::ReadResult CReadOnlyFile::ReadToEnd(std::vector<unsigned char>& out, const ChunkRead& chunkRead)
{
    constexpr size_t kStretch = 64 << 10;
    ReadResult result;
    bool ranDry = false;
    for (;;) {
        if (WouldWait()) {
            ranDry = true;
            break;
        }
        const size_t at = out.size();
        out.resize(at + kStretch);
        const ssize_t n = m_reader.read(m_fd, out.data() + at, kStretch);
        const int err = errno;
        if (n > static_cast<ssize_t>(kStretch)) {
            result.error = FileError{Describe(EIO)};
            return result;
        }
        out.resize(at + static_cast<size_t>(std::max<ssize_t>(n, 0)));
        if (n < 0 && err == EINTR)
            continue;
        if (n < 0 && (err == EAGAIN || err == EWOULDBLOCK)) {
            ranDry = true;
            break;
        }
        if (n < 0) {
            result.error = FileError{Describe(err)};
            return result;
        }
        if (n == 0)
            break;
        if (out.size() > static_cast<size_t>(kMaxUnsizedLength)) {
            result.error = FileError{TooLarge()};
            return result;
        }
        if (chunkRead && !chunkRead(out.data() + at, n, static_cast<std::int64_t>(out.size()))) {
            result.stopped = true;
            return result;
        }
    }
    // What a file gave before it ran dry is what it holds now; a file that
    // gave nothing at once would only have kept the reader waiting.
    if (ranDry && out.empty()) {
        result.error = FileError{"The file gives no data: reading it would wait for data that may never come."};
        return result;
    }
    result.bytesRead = static_cast<std::int64_t>(out.size());
    return result;
}

CFileStatus CReadOnlyFile::Status() const
{
    CFileStatus status;
    status.m_szFullName = AbsolutePath(m_path);
    struct statx sx {};
    if (::statx(m_fd, "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &sx) != 0)
        return status;
    status.m_mtime = sx.stx_mtime.tv_sec;
    status.m_atime = sx.stx_atime.tv_sec ? sx.stx_atime.tv_sec : status.m_mtime;
    const bool hasBirth = (sx.stx_mask & STATX_BTIME) && sx.stx_btime.tv_sec != 0;
    status.m_ctime = hasBirth ? sx.stx_btime.tv_sec : status.m_mtime;
    status.m_size = static_cast<std::int64_t>(sx.stx_size);
    if (::access(m_path.c_str(), W_OK) != 0)
        status.m_attribute |= CFileStatus::kReadOnly;
    if (std::filesystem::path(m_path).filename().string().starts_with('.'))
        status.m_attribute |= CFileStatus::kHidden;
    return status;
}
