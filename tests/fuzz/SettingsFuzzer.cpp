// Fuzzes the settings file: the input is the file's bytes, read the way the
// program reads them at its start (the kept values, the recent files, the
// patterns searched for last). What is read must be within its bounds, and
// written back and read again it must give the same values. A failed check
// aborts, so the fuzzer keeps the input.

#include "app/KeptSettings.h"
#include "app/RecentFileList.h"
#include "app/SettingsFile.h"
#include "res/Resources.h"

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include <sys/stat.h>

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

// A folder only this process uses, removed at exit.
std::string g_folder;

void RemoveFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

// QSettings keeps what it read of a file for as long as the file's size and
// time stay the same: each file written here gets a time of its own, so that
// it is read again. (A path of its own for each would grow that store with
// every input, and make every run a leak check.)
void WriteFile(const std::string& path, const std::string& bytes)
{
    static time_t count = 0;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    const timespec times[2] = {{++count, 0}, {count, 0}};
    Check(::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0, "a file written gets a time of its own");
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The key of the first value the two differ in; none when they are the same.
const char* FirstDifference(KeptValues a, KeptValues b)
{
    for (const KeptSetting& row : CKeptSettings::Table()) {
        bool same = true;
        std::visit([&](auto place) { same = place(a) == place(b); }, row.place);
        if (!same)
            return row.key;
    }
    return nullptr;
}

// Every value read is within its row's bounds, or its default.
void CheckBounds(KeptValues values)
{
    KeptValues defaults;
    for (const KeptSetting& row : CKeptSettings::Table())
        std::visit(
            [&](auto place) {
                const auto& value = place(values);
                using T = std::remove_cvref_t<decltype(value)>;
                if constexpr (std::is_same_v<T, int>)
                    Check(value == place(defaults) ||
                              (value >= row.least && value <= row.most && (!row.fits || row.fits(value))),
                          "a number read is within its bounds, or the default");
                else if constexpr (std::is_same_v<T, QString>)
                    Check(value == place(defaults) || !value.isEmpty(), "a text read is not empty, or the default");
            },
            row.place);
}

struct Lists {
    std::vector<std::string> recent;
    std::vector<std::string> patterns;
};

Lists LoadLists(const CSettingsFile& file)
{
    CRecentFileList recent(res::kRecentFiles, file);
    CRecentFileList patterns(res::kFindHistory, file, CRecentFileList::kPatternGroup);
    recent.Load();
    patterns.Load();
    return {recent.Entries(), patterns.Entries()};
}

void CheckList(const std::vector<std::string>& entries, int size)
{
    Check(entries.size() <= static_cast<size_t>(size), "a list holds at most its length of entries");
    Check(std::none_of(entries.begin(), entries.end(), [](const std::string& e) { return e.empty(); }),
          "a list holds no empty entry");
}

// The list as the program keeps it once it has added each entry, oldest
// first: each entry once, where it first stands.
std::vector<std::string> Unique(const std::vector<std::string>& entries)
{
    std::vector<std::string> unique;
    for (const std::string& entry : entries)
        if (std::find(unique.begin(), unique.end(), entry) == unique.end())
            unique.push_back(entry);
    return unique;
}

// Writes the list into the file as the program does: the entries added, then
// saved.
void SaveList(const CSettingsFile& file, int size, const char* group, const std::vector<std::string>& entries)
{
    CRecentFileList list(size, file, group);
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry)
        list.Add(*entry);
    list.Save();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    // In memory where there is /dev/shm: a save syncs the file to its disk.
    const char* tmp = std::getenv("TMPDIR");
    const bool shm = ::access("/dev/shm", W_OK) == 0;
    std::string pattern = std::string(shm ? "/dev/shm" : tmp && *tmp ? tmp : "/tmp") + "/kelo-settings-fuzz-XXXXXX";
    Check(::mkdtemp(pattern.data()) != nullptr, "a private folder is made");
    g_folder = pattern;
    std::atexit(RemoveFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    const std::string path = g_folder + "/Kelo.conf";
    WriteFile(path, std::string(reinterpret_cast<const char*>(input), size));
    const CSettingsFile file(QString::fromStdString(path));
    const KeptValues kept = CKeptSettings(file).Load();
    CheckBounds(kept);
    const Lists lists = LoadLists(file);
    CheckList(lists.recent, res::kRecentFiles);
    CheckList(lists.patterns, res::kFindHistory);

    // Written as a run that changed them would, into the same file, then read
    // from a copy of what was written, so that it is read from its bytes.
    CKeptSettings(file).Save(kept);
    SaveList(file, res::kRecentFiles, CRecentFileList::kFileGroup, lists.recent);
    SaveList(file, res::kFindHistory, CRecentFileList::kPatternGroup, lists.patterns);
    const std::string copy = g_folder + "/copy.conf";
    WriteFile(copy, ReadFile(path));
    const CSettingsFile again(QString::fromStdString(copy));
    if (const char* key = FirstDifference(CKeptSettings(again).Load(), kept)) {
        std::fprintf(stderr, "%s differs; written:\n%s\n", key, ReadFile(copy).c_str());
        Check(false, "the kept values make the round trip");
    }
    const Lists listsAgain = LoadLists(again);
    Check(listsAgain.recent == Unique(lists.recent), "the recent files make the round trip");
    Check(listsAgain.patterns == Unique(lists.patterns), "the patterns make the round trip");
    ::unlink(path.c_str());
    ::unlink(copy.c_str());
    return 0;
}
