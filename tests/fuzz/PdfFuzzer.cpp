// Fuzzes the output a printed page is written through when its system calls
// fail: writes that find the disk full, fail, stop short or are interrupted,
// and a flush, close or rename that fails, each where the input says. The
// page goes to a new name, over an old file, or through a link to one, in a
// private folder. A commit reports failure exactly when a step failed; a
// failure leaves the old file byte for byte (or no file) and no temporary
// file; a success leaves exactly the bytes written.

#include "platform/OutputFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/stat.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// The private folder of this process, removed with what it holds at exit.
// Made again should a cleaner of the shared temporary folder take it away.
class PrivateFolder {
public:
    PrivateFolder()
    {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : std::getenv("TMPDIR");
        std::string pattern = std::string(base ? base : "/tmp") + "/output-file-fuzz-XXXXXX";
        Check(::mkdtemp(pattern.data()) != nullptr, "a private folder is made");
        m_path = pattern;
    }
    ~PrivateFolder()
    {
        Empty();
        ::rmdir(m_path.c_str());
    }
    [[nodiscard]] const std::string& Path() const { return m_path; }
    [[nodiscard]] std::set<std::string> Names() const
    {
        std::set<std::string> names;
        DIR* dir = ::opendir(m_path.c_str());
        Check(dir != nullptr, "the private folder opens");
        while (const dirent* entry = ::readdir(dir))
            if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                names.insert(entry->d_name);
        ::closedir(dir);
        return names;
    }
    void Empty() const
    {
        if (::mkdir(m_path.c_str(), 0700) != 0)
            Check(errno == EEXIST, "the private folder is there");
        for (const std::string& name : Names())
            ::unlink((m_path + "/" + name).c_str());
    }

private:
    std::string m_path;
};

PrivateFolder& Folder()
{
    static PrivateFolder folder;
    return folder;
}

std::optional<std::string> ReadBytes(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string bytes;
    char buffer[65536];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
        bytes.append(buffer, static_cast<size_t>(n));
    ::close(fd);
    return bytes;
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    Check(fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
          "the old file is written");
    ::close(fd);
}

// What one write call does, as the input says; the calls past the script
// write everything.
enum class WriteFault { None, Short, Interrupted, DiskFull, Failed, Nothing };

// The system's calls with the input's faults, every one in the system's
// contract, and whether a step has failed.
struct Faults {
    std::vector<WriteFault> writes;
    std::vector<size_t> shortBy;
    size_t call = 0;
    int fsyncErrno = 0;
    int closeErrno = 0;
    int renameErrno = 0;
    bool failed = false;
};

COutputFile::Writer FaultyWriter(const std::shared_ptr<Faults>& faults)
{
    COutputFile::Writer writer;
    writer.write = [faults](int fd, const void* bytes, size_t count) -> ssize_t {
        const size_t call = faults->call++;
        switch (call < faults->writes.size() ? faults->writes[call] : WriteFault::None) {
        case WriteFault::None:
            break;
        case WriteFault::Short:
            count = std::max<size_t>(1, count - std::min(count, faults->shortBy[call]));
            break;
        case WriteFault::Interrupted:
            errno = EINTR;
            return -1;
        case WriteFault::DiskFull:
            faults->failed = true;
            errno = ENOSPC;
            return -1;
        case WriteFault::Failed:
            faults->failed = true;
            errno = EIO;
            return -1;
        case WriteFault::Nothing:
            faults->failed = true;
            return 0;
        }
        return ::write(fd, bytes, count);
    };
    writer.fsync = [faults](int fd) {
        if (faults->fsyncErrno == 0)
            return ::fsync(fd);
        faults->failed = true;
        errno = faults->fsyncErrno;
        return -1;
    };
    writer.close = [faults](int fd) {
        const int closed = ::close(fd);
        if (faults->closeErrno == 0)
            return closed;
        // Linux has released the descriptor: an interrupted close lost nothing.
        faults->failed = faults->failed || faults->closeErrno != EINTR;
        errno = faults->closeErrno;
        return -1;
    };
    writer.rename = [faults](const char* from, const char* to) {
        if (faults->renameErrno == 0)
            return ::rename(from, to);
        faults->failed = true;
        errno = faults->renameErrno;
        return -1;
    };
    return writer;
}

std::shared_ptr<Faults> ScriptedFaults(FuzzedDataProvider& in)
{
    auto faults = std::make_shared<Faults>();
    const size_t calls = in.ConsumeIntegralInRange<size_t>(0, 24);
    for (size_t i = 0; i < calls; ++i) {
        faults->writes.push_back(in.PickValueInArray({WriteFault::None, WriteFault::Short, WriteFault::Short,
                                                      WriteFault::Interrupted, WriteFault::Interrupted,
                                                      WriteFault::DiskFull, WriteFault::Failed, WriteFault::Nothing}));
        faults->shortBy.push_back(in.ConsumeIntegralInRange<size_t>(0, 70000));
    }
    faults->fsyncErrno = in.PickValueInArray({0, 0, 0, EIO, ENOSPC, EDQUOT, EINTR});
    faults->closeErrno = in.PickValueInArray({0, 0, 0, EIO, ENOSPC, EINTR});
    faults->renameErrno = in.PickValueInArray({0, 0, 0, EACCES, EXDEV, ENOSPC, EIO});
    return faults;
}

// The bytes of the page: runs of the input's bytes and long runs of a byte,
// in pieces of the sizes a PDF writer hands on, small and past the buffer.
std::vector<std::string> PagePieces(FuzzedDataProvider& in)
{
    std::vector<std::string> pieces;
    const int count = in.ConsumeIntegralInRange(0, 24);
    for (int i = 0; i < count && in.remaining_bytes() > 0; ++i) {
        if (in.ConsumeBool())
            pieces.push_back(in.ConsumeRandomLengthString(200));
        else
            pieces.emplace_back(in.PickValueInArray<size_t>({1, 100, 4096, 65535, 65536, 65537, 200000}),
                                static_cast<char>(in.ConsumeIntegral<unsigned char>()));
    }
    return pieces;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    FuzzedDataProvider in(input, size);
    const PrivateFolder& folder = Folder();
    folder.Empty();
    enum class Target { New, OldFile, LinkToOldFile, ShownFile };
    const Target kind = in.PickValueInArray({Target::New, Target::OldFile, Target::LinkToOldFile, Target::ShownFile});
    const std::string old = in.ConsumeRandomLengthString(100);
    const std::string oldPath = folder.Path() + "/old.pdf";
    const std::string linkPath = folder.Path() + "/link.pdf";
    std::set<std::string> before;
    std::string name = oldPath;
    if (kind != Target::New)
        WriteBytes(oldPath, old);
    if (kind == Target::LinkToOldFile) {
        Check(::symlink("old.pdf", linkPath.c_str()) == 0, "the link is made");
        name = linkPath;
    }
    before = folder.Names();
    const std::shared_ptr<Faults> faults = ScriptedFaults(in);

    auto opened = COutputFile::Open(name, kind == Target::ShownFile ? oldPath : folder.Path() + "/shown.txt");
    if (kind == Target::ShownFile) {
        Check(!opened.file && !opened.error.empty(), "the file shown is refused with a reason");
        Check(folder.Names() == before && ReadBytes(oldPath) == old, "a refusal leaves everything as it was");
        return 0;
    }
    Check(opened.file.has_value(), "a file in a writable folder opens");
    opened.file->SetWriter(FaultyWriter(faults));
    std::string page;
    for (const std::string& piece : PagePieces(in)) {
        const bool written = opened.file->Write(piece.data(), piece.size());
        Check(written == !faults->failed, "a write is refused exactly after a failed step");
        page += piece;
    }
    const std::optional<std::string> cause = opened.file->Commit();
    Check(cause.has_value() == faults->failed, "a commit fails exactly when a step failed");
    Check(!cause || !cause->empty(), "a failure says why");
    Check(opened.file->Commit().has_value(), "a second commit has nothing to commit");
    opened.file.reset();

    Check(folder.Names() == (cause || kind != Target::New ? before : std::set<std::string>{"old.pdf"}),
          "no temporary file stays, and a link stays a link");
    if (kind == Target::LinkToOldFile) {
        struct stat link {};
        Check(::lstat(linkPath.c_str(), &link) == 0 && S_ISLNK(link.st_mode), "the link is still a link");
    }
    if (cause)
        Check(kind == Target::New ? !ReadBytes(oldPath) : ReadBytes(oldPath) == old,
              "a failure leaves the old file or none");
    else
        Check(ReadBytes(oldPath) == page, "a success leaves exactly the bytes written");
    return 0;
}
