#include "platform/OutputFile.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace {

// How the system's calls behave for one output: the real calls, but for the
// faults named. Every call keeps the system's contract.
struct Faults {
    int writeFailsAt = -1;    // the index of the write call that fails
    int writeErrno = 0;       // its errno; 0 makes it write nothing and return 0
    size_t shortWrite = 0;    // each write writes at most this many bytes, when not 0
    bool interrupted = false; // every other write is interrupted before it writes
    int fsyncErrno = 0;
    int closeErrno = 0; // the descriptor is closed all the same
    int renameErrno = 0;
};

COutputFile::Writer FaultyWriter(const Faults& faults)
{
    auto writes = std::make_shared<int>(0);
    COutputFile::Writer writer;
    writer.write = [faults, writes](int fd, const void* bytes, size_t count) -> ssize_t {
        const int call = (*writes)++;
        if (faults.interrupted && call % 2 == 0) {
            errno = EINTR;
            return -1;
        }
        if (call == faults.writeFailsAt) {
            errno = faults.writeErrno;
            return faults.writeErrno ? -1 : 0;
        }
        return ::write(fd, bytes, faults.shortWrite ? std::min(count, faults.shortWrite) : count);
    };
    writer.fsync = [faults](int fd) {
        if (faults.fsyncErrno == 0)
            return ::fsync(fd);
        errno = faults.fsyncErrno;
        return -1;
    };
    writer.close = [faults](int fd) {
        const int closed = ::close(fd);
        if (faults.closeErrno == 0)
            return closed;
        errno = faults.closeErrno;
        return -1;
    };
    writer.rename = [faults](const char* from, const char* to) {
        if (faults.renameErrno == 0)
            return ::rename(from, to);
        errno = faults.renameErrno;
        return -1;
    };
    return writer;
}

std::set<std::string> NamesIn(const std::string& folder)
{
    std::set<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    while (const dirent* entry = dir ? ::readdir(dir) : nullptr)
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.insert(entry->d_name);
    if (dir)
        ::closedir(dir);
    return names;
}

// Bytes of every value, longer than the output's buffer.
std::string PageBytes()
{
    std::string bytes(200 * 1024 + 17, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>(i * 7 + i / 251);
    return bytes;
}

// The page is written in small pieces and in one piece larger than the
// buffer, so that both the buffered and the direct writes meet the faults.
void WritePage(COutputFile& file, const std::string& bytes)
{
    size_t at = 0;
    for (size_t piece = 1; at + piece <= 100 * 1024; at += piece, piece = piece % 997 + 13)
        file.Write(bytes.data() + at, piece);
    file.Write(bytes.data() + at, bytes.size() - at);
}

TEST(OutputFile, CommitsExactlyWhenEveryStepSucceeded)
{
    const struct {
        const char* what;
        Faults faults;
        std::optional<std::string> cause; // none: the page is in place
    } cases[] = {
        {"no fault", {}, std::nullopt},
        {"short writes are continued", {.shortWrite = 1000}, std::nullopt},
        {"a write of one byte at a time", {.shortWrite = 1}, std::nullopt},
        {"interrupted writes are tried again", {.interrupted = true}, std::nullopt},
        {"interrupted and short", {.shortWrite = 333, .interrupted = true}, std::nullopt},
        {"an interrupted close has closed", {.closeErrno = EINTR}, std::nullopt},
        {"the first write finds the disk full", {.writeFailsAt = 0, .writeErrno = ENOSPC}, std::strerror(ENOSPC)},
        {"a later write fails", {.writeFailsAt = 2, .writeErrno = EIO}, std::strerror(EIO)},
        {"a short write then a full disk",
         {.writeFailsAt = 5, .writeErrno = ENOSPC, .shortWrite = 4096},
         std::strerror(ENOSPC)},
        {"a write that writes nothing", {.writeFailsAt = 1}, std::strerror(EIO)},
        {"the flush to the disk fails", {.fsyncErrno = EIO}, std::strerror(EIO)},
        {"the disk is full only at the flush", {.fsyncErrno = ENOSPC}, std::strerror(ENOSPC)},
        {"close fails", {.closeErrno = EIO}, std::strerror(EIO)},
        {"the rename fails", {.renameErrno = EACCES}, std::strerror(EACCES)},
    };
    const std::string page = PageBytes();
    for (const bool oldFile : {false, true}) {
        for (const auto& c : cases) {
            TempDir dir;
            const std::string old = "the old page\n";
            const std::string target = oldFile ? dir.Write("page.pdf", old) : dir.PathOf("page.pdf");
            auto opened = COutputFile::Open(target, "");
            ASSERT_TRUE(opened.file) << opened.error;
            opened.file->SetWriter(FaultyWriter(c.faults));
            WritePage(*opened.file, page);
            EXPECT_EQ(opened.file->Commit(), c.cause) << c.what;
            opened.file.reset();
            const bool placed = !c.cause;
            EXPECT_EQ(NamesIn(dir.Path()),
                      placed || oldFile ? std::set<std::string>{"page.pdf"} : std::set<std::string>{})
                << c.what << ": no temporary file stays";
            if (placed)
                EXPECT_TRUE(ReadFileBytes(target) == page) << c.what << ": the page is all there";
            else if (oldFile)
                EXPECT_TRUE(ReadFileBytes(target) == old) << c.what << ": the old file is untouched";
        }
    }
}

} // namespace
