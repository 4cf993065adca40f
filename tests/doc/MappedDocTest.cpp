#include "app/TextDump.h"
#include "doc/KeloDoc.h"
#include "engine/FileDisplay.h"
#include "support/FakeViewWindow.h"
#include "support/RecordingDeviceContext.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <sys/wait.h>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Lets the background count of a mapped document's lines finish; false when it
// does not within half a minute.
bool LinesCounted(const CKeloDoc& doc)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (doc.CountingLines() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return !doc.CountingLines();
}

const size_t kPage = static_cast<size_t>(::sysconf(_SC_PAGESIZE));

std::string Contents(const CKeloDoc& doc)
{
    return std::string(reinterpret_cast<const char*>(doc.Data()), static_cast<size_t>(doc.Length()));
}

// Numbered lines, as a log holds, of exactly `size` bytes.
std::string LogText(size_t size)
{
    std::string text;
    for (int i = 0; text.size() < size; ++i)
        text += "2026-12-18 10:51 line " + std::to_string(i) + " of the rotated log\n";
    text.resize(size);
    return text;
}

// Maps every file from `from` bytes on.
CKeloDoc::Io MapFrom(size_t from)
{
    CKeloDoc::Io io;
    io.mapFrom = from;
    return io;
}

void Overwrite(const std::string& path, off_t at, const std::string& bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), at), static_cast<ssize_t>(bytes.size()));
    ::close(fd);
}

class MappedDocTest : public ::testing::Test {
protected:
    TempDir dir;
    CRecordingFeedback feedback;
};

// Files from the threshold on are mapped and show what is written to them
// in place; smaller ones, and those read to their end, are read as before and
// keep the bytes they had.
TEST_F(MappedDocTest, LargeFilesAreMappedAndSmallOnesRead)
{
    const size_t from = 2 * kPage;
    struct Case {
        std::string path;
        bool mapped;
    };
    const Case cases[] = {
        {dir.Write("at", LogText(from)), true},
        {dir.Write("above", LogText(from + 1)), true},
        {dir.Write("below", LogText(from - 1)), false},
        {dir.Write("empty", ""), false},
        {"/proc/self/status", false},
    };
    for (const Case& c : cases) {
        CKeloDoc doc(feedback, MapFrom(from));
        ASSERT_TRUE(doc.OnOpenDocument(c.path)) << c.path;
        EXPECT_EQ(doc.Mapped(), c.mapped) << c.path;
        EXPECT_FALSE(doc.CutShort());
        ASSERT_NE(doc.LineFeeds(), nullptr);
        EXPECT_TRUE(doc.LineFeeds()->IsOf(doc.Length()));
        ASSERT_TRUE(LinesCounted(doc));
        EXPECT_EQ(doc.LineFeeds()->Covered(), doc.Length());
        if (c.path.starts_with("/proc"))
            continue;
        const std::string before = ReadFileBytes(c.path);
        EXPECT_EQ(Contents(doc), before) << c.path;
        EXPECT_EQ(doc.Status().m_size, doc.Length());
        EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), doc.Length()), std::count(before.begin(), before.end(), '\n'));
        if (before.empty())
            continue;
        Overwrite(c.path, 0, "CHANGED");
        EXPECT_EQ(Contents(doc).substr(0, 7), c.mapped ? "CHANGED" : before.substr(0, 7)) << c.path;
    }
    EXPECT_TRUE(feedback.reports.empty());
    EXPECT_EQ(feedback.waitDepth, 0);
}

// The first window waits for no count: the index of a mapped file is the
// whole file's from the start and fills on a thread of its own, and a reload
// or the document's end stops a count that still runs before its bytes go.
TEST_F(MappedDocTest, LinesAreCountedMeanwhileAndACountStopsBeforeItsBytesGo)
{
    const std::int64_t length = std::int64_t{512} << 20;
    const std::string path = dir.PathOf("sparse");
    ASSERT_EQ(::truncate(dir.Write("sparse", "").c_str(), static_cast<off_t>(length)), 0);
    Overwrite(path, static_cast<off_t>(length - 2), "\n\n");
    for (int round = 0; round < 3; ++round) {
        CKeloDoc doc(feedback);
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_TRUE(doc.Mapped());
        ASSERT_NE(doc.LineFeeds(), nullptr);
        EXPECT_TRUE(doc.LineFeeds()->IsOf(length));
        EXPECT_LE(doc.LineFeeds()->Covered(), length);
        if (round == 1) {
            const CKeloDoc::Released old = doc.ReloadFile(); // stops the count when it goes
        }
        if (round == 2)
            continue; // the document goes while it counts
        ASSERT_TRUE(LinesCounted(doc));
        EXPECT_EQ(doc.LineFeeds()->Covered(), length);
        EXPECT_EQ(doc.LineFeeds()->Before(doc.Data(), length), 2);
    }
    EXPECT_TRUE(feedback.reports.empty());
}

// A pass that asks for no line number opens a mapped file without the count,
// also when the file grows, and may have its pages made present first; the
// bytes are the file's all the same.
TEST_F(MappedDocTest, APassWithoutLineNumbersCountsNothingAndPrefetches)
{
    const std::string text = LogText(8 * kPage + 100);
    const std::string path = dir.Write("log", text);
    CKeloDoc::Io io = MapFrom(kPage);
    io.countLines = false;
    CKeloDoc doc(feedback, std::move(io));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(doc.Mapped());
    EXPECT_FALSE(doc.CountingLines());
    ASSERT_NE(doc.LineFeeds(), nullptr);
    EXPECT_EQ(doc.LineFeeds()->Covered(), 0);
    const auto length = static_cast<std::int64_t>(text.size());
    const auto page = static_cast<std::int64_t>(kPage);
    for (const auto& [from, to] :
         {std::pair<std::int64_t, std::int64_t>{0, length}, {page + 7, 3 * page - 1}, {length - 1, length}})
        EXPECT_TRUE(doc.Prefetch(from, to)) << from << " to " << to;
    EXPECT_EQ(Contents(doc), text);
    std::ofstream(path, std::ios::app) << "one more line\n";
    const CKeloDoc::Released old = doc.Extend();
    EXPECT_EQ(Contents(doc), text + "one more line\n");
    EXPECT_FALSE(doc.CountingLines());
    EXPECT_EQ(doc.LineFeeds()->Covered(), 0);
    EXPECT_TRUE(feedback.reports.empty());
}

TEST_F(MappedDocTest, AFileTheSystemWillNotMapIsRead)
{
    const std::string text = LogText(3 * kPage);
    CKeloDoc::Io io = MapFrom(1);
    int asked = 0;
    io.map = [&asked](int, size_t) {
        ++asked;
        return CMappedFile();
    };
    CKeloDoc doc(feedback, io);
    ASSERT_TRUE(doc.OnOpenDocument(dir.Write("unmapped", text)));
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(doc.Mapped());
    EXPECT_EQ(Contents(doc), text);
}

// F5 after a cut: the old mapping lives on, flagged, for the views that still
// show it; the document maps the file anew at its new length, unflagged, or
// reads it when it is now below the threshold.
TEST_F(MappedDocTest, ReloadAfterACutMapsTheNewLength)
{
    const std::string text = LogText(8 * kPage);
    const std::string path = dir.Write("rotated", text);
    CKeloDoc doc(feedback, MapFrom(2 * kPage));
    ASSERT_TRUE(doc.OnOpenDocument(path));
    ASSERT_TRUE(doc.Mapped());
    const size_t keep = 3 * kPage + 17;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(keep)), 0);
    EXPECT_EQ(doc.Data()[6 * kPage], 0);
    EXPECT_TRUE(doc.CutShort());
    EXPECT_EQ(doc.Length(), static_cast<std::int64_t>(text.size())); // it holds what it mapped

    const unsigned char* shown = doc.Data();
    const CKeloDoc::Released old = doc.ReloadFile();
    ASSERT_TRUE(old.mapped);
    EXPECT_EQ(old.mapped.Data(), shown);
    EXPECT_TRUE(old.mapped.CutShort());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(shown), keep), text.substr(0, keep));
    ASSERT_NE(old.lineFeeds, nullptr);
    EXPECT_TRUE(old.lineFeeds->IsOf(static_cast<std::int64_t>(text.size())));

    EXPECT_TRUE(doc.Mapped());
    EXPECT_FALSE(doc.CutShort());
    EXPECT_EQ(Contents(doc), text.substr(0, keep));
    EXPECT_EQ(doc.Status().m_size, static_cast<std::int64_t>(keep));
    ASSERT_NE(doc.LineFeeds(), nullptr);
    ASSERT_TRUE(LinesCounted(doc));
    EXPECT_EQ(doc.LineFeeds()->Covered(), static_cast<std::int64_t>(keep));
    EXPECT_TRUE(feedback.reports.empty());

    ASSERT_EQ(::truncate(path.c_str(), 100), 0);
    doc.ReloadFile();
    EXPECT_FALSE(doc.Mapped());
    EXPECT_FALSE(doc.CutShort());
    EXPECT_EQ(Contents(doc), text.substr(0, 100));
}

// A child process that cuts the file to `keep` bytes after `delay`
// microseconds, then ends.
class Truncator {
public:
    Truncator(const std::string& path, off_t keep, useconds_t delay) : m_pid(::fork())
    {
        if (m_pid == 0) {
            ::usleep(delay);
            ::_exit(::truncate(path.c_str(), keep) == 0 ? 0 : 1);
        }
    }
    Truncator(const Truncator&) = delete;
    Truncator& operator=(const Truncator&) = delete;
    ~Truncator() { Wait(); }
    [[nodiscard]] bool Started() const { return m_pid > 0; }
    [[nodiscard]] bool Running()
    {
        if (m_pid <= 0)
            return false;
        if (::waitpid(m_pid, &m_status, WNOHANG) != m_pid)
            return true;
        m_pid = -1;
        return false;
    }
    // Whether the child cut the file.
    bool Wait()
    {
        if (m_pid > 0 && ::waitpid(m_pid, &m_status, 0) == m_pid)
            m_pid = -1;
        return m_pid < 0 && WIFEXITED(m_status) && WEXITSTATUS(m_status) == 0;
    }

private:
    pid_t m_pid;
    int m_status = -1;
};

// What a window does with the document: paints it in every mode at its start
// and its end, searches it through both ways for a pattern it does not hold,
// and selects and copies at the end.
void WorkThrough(CFileDisplay& display)
{
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        display.SetMode(mode);
        CRecordingDeviceContext top;
        display.DrawWindow(top);
        display.VScroll(ScrollCode::Bottom, 0);
        CRecordingDeviceContext bottom;
        display.DrawWindow(bottom);
        ASSERT_FALSE(bottom.calls.empty());
        display.SetPattern("no such words");
        display.SetSearchForward(false);
        EXPECT_FALSE(display.Search());
        display.VScroll(ScrollCode::Top, 0);
        display.SetSearchForward(true);
        EXPECT_FALSE(display.Search());
        display.VScroll(ScrollCode::Bottom, 0);
        display.BeginSelection(0, 0);
        display.DragSelection(40, 20);
        (void)display.SelectedText();
        display.ClearSelection();
    }
}

// The main danger of a mapped file: another program cuts it shorter while a
// window paints, searches and selects in it. Nothing may crash; what was cut
// reads as zeros and the document says it was cut short.
TEST_F(MappedDocTest, ACutWhileAWindowWorksThroughTheFileReadsAsZeros)
{
    const size_t size = 1u << 20;
    const std::string text = LogText(size);
    std::mt19937 random(22);
    int cutWhileWorking = 0;
    constexpr int kRounds = 40;
    for (int round = 0; round < kRounds; ++round) {
        const std::string path = dir.Write("log", text);
        CKeloDoc doc(feedback, MapFrom(1));
        ASSERT_TRUE(doc.OnOpenDocument(path));
        ASSERT_TRUE(doc.Mapped());
        CFakeViewWindow window;
        window.client = Rect{0, 0, 100, 40};
        CFileDisplay display(&window);
        display.SetData(doc.Data(), doc.Length(), doc.Status(), doc.LineFeeds());

        const auto keep = static_cast<size_t>(random() % (size - 2 * kPage));
        Truncator child(path, static_cast<off_t>(keep), static_cast<useconds_t>(random() % 3000));
        ASSERT_TRUE(child.Started());
        do
            WorkThrough(display);
        while (child.Running());
        ASSERT_TRUE(child.Wait());
        cutWhileWorking += doc.CutShort();
        WorkThrough(display);
        EXPECT_TRUE(doc.CutShort()) << round;

        const std::string after = Contents(doc);
        ASSERT_EQ(after.size(), size);
        EXPECT_EQ(after.compare(0, keep, text, 0, keep), 0) << round;
        EXPECT_EQ(after.find_first_not_of('\0', keep), std::string::npos) << round << " cut at " << keep;
    }
    // The window's own reads met the cut while it was made, not only the
    // checks after it. How often depends on how the two processes are
    // scheduled: on a busy machine most cuts land between two passes.
    EXPECT_GT(cutWhileWorking, 0);
    EXPECT_TRUE(feedback.reports.empty());
}

// The bytes of the rows of a Hex dump, each at its offset.
void ExpectEachByteIsTheFilesOrZero(const std::string& dump, const std::string& file)
{
    std::istringstream lines(dump);
    std::string line;
    std::getline(lines, line); // the header row
    int rows = 0;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        size_t at = std::stoul(word, nullptr, 16);
        while (words >> word && word.size() == 2 && std::isxdigit(word[0]) && std::isxdigit(word[1])) {
            const auto byte = static_cast<char>(std::stoi(word, nullptr, 16));
            ASSERT_LT(at, file.size());
            EXPECT_TRUE(byte == file[at] || byte == 0) << "at " << at << ": " << word;
            ++at;
        }
        ++rows;
    }
    EXPECT_GT(rows, 0);
}

// Writes the file of the dump test: a hole, then a mebibyte of lines of 'Z'.
void WriteHoleAndTail(const std::string& path, const std::string& text, size_t tail)
{
    const int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(text.size())), 0);
    const auto at = static_cast<off_t>(text.size() - tail);
    ASSERT_EQ(::pwrite(fd, text.data() + at, tail, at), static_cast<ssize_t>(tail));
    ::close(fd);
}

// The dump of a file large enough to be mapped, cut near its end at any time
// from before its line count to after its last rows are printed.
TEST_F(MappedDocTest, ADumpOfAFileCutWhileItRunsPrintsZerosForWhatWasCut)
{
    const size_t size = CKeloDoc::kMapFrom;
    const size_t tail = 1u << 20;
    std::string text(size - tail, '\0');
    text += std::string(tail, 'Z');
    for (size_t i = size - tail + 99; i < size; i += 100)
        text[i] = '\n';
    const std::string path = dir.PathOf("big");
    DumpOptions options;
    options.mode = DisplayMode::Hex;
    options.cols = 80;
    options.rows = 400;
    options.top = static_cast<std::int64_t>(size - 400 * 16);

    // Uncut, the rows are the file's; the time it takes sets the range of the cuts.
    WriteHoleAndTail(path, text, tail);
    const auto start = std::chrono::steady_clock::now();
    std::ostringstream whole, err;
    ASSERT_EQ(RunTextDump(path, options, whole, err), 0) << err.str();
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
    ASSERT_EQ(whole.str().find(" 00 "), std::string::npos);
    ExpectEachByteIsTheFilesOrZero(whole.str(), text);

    std::mt19937 random(5);
    for (int round = 0; round < 12; ++round) {
        WriteHoleAndTail(path, text, tail);
        const auto keep = static_cast<off_t>(size - tail + random() % (tail - 2 * kPage));
        const auto delay = static_cast<useconds_t>(random() % static_cast<unsigned>(took.count() * 3 / 2 + 1));
        Truncator child(path, keep, delay);
        ASSERT_TRUE(child.Started());
        std::ostringstream out;
        EXPECT_EQ(RunTextDump(path, options, out, err), 0) << err.str();
        ASSERT_TRUE(child.Wait());
        ExpectEachByteIsTheFilesOrZero(out.str(), text);
    }
}

} // namespace
