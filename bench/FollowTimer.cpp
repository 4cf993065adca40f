// What following a growing log costs: a view on the file in a main window of
// 1920 x 1080 pixels, in Text mode at the end with Follow on, its document's
// group watching the file, while another process (bench/FollowWriter.c)
// appends stamped lines at a steady rate. The viewport is painted once a
// frame, every 16 ms, by a synchronous repaint as a screen refresh asks for;
// the paints that the view's own updates ask for in between are left to that
// frame's paint, so that every paint is timed. After each paint the newest
// whole line the view shows, and the first line it had not shown before, give
// the time from their write to this paint. On the offscreen platform: no
// display is needed.
//
//   kelo_follow_timer FILE WRITER MB_PER_SECOND SECONDS
//
// Prints one line of name=value figures: kind (read or mapped), written
// (bytes), seconds (the writer's), rate (MB/s reached), cpu (Kelo's CPU
// seconds over the wall seconds, all its threads, the writer excluded),
// base_kib and peak_kib (resident size when the writer started and the peak
// after), index_bytes (the line-feed index of the final length), frames,
// paint_p50_ms, paint_p99_ms, paint_max_ms, and for the newest line shown and
// the first line new to a paint: newest_p50_ms, newest_max_ms, first_p50_ms,
// first_max_ms, over `samples` paints that showed new lines. To tell what
// held up the slowest paint and the latest frame: frame_gap_max_ms (the
// longest time from one frame to the next), the slowest paint's CPU time of
// the main thread, its page faults (major ones apart) and context switches,
// slowest_frame its number (from 0);
// end_anon_kib and end_file_kib, the growth of the anonymous and the
// file-backed resident pages from the writer's start to the end;
// write_max_ms, the writer's longest write (its lines' stamps are taken
// before it).

#include "app/StreamFeedback.h"
#include "doc/KeloDoc.h"
#include "platform/LineFeedIndex.h"
#include "view/KeloView.h"
#include "view/ViewDefaults.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QStatusBar>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <spawn.h>
#include <time.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr int kFrameMs = 16;
// How long after the writer's end the view may take to show its last line.
constexpr std::int64_t kDrainNs = 2'000'000'000;
constexpr int kStampDigits = 20; // the writer's nanoseconds, then a space

std::int64_t NowNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t); // the writer's clock
    return std::int64_t{t.tv_sec} * 1'000'000'000 + t.tv_nsec;
}

// The CPU seconds of every thread of this process.
double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// A size of /proc/self/status in KiB: VmRSS now, VmHWM its peak.
long StatusKib(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.compare(0, field.size() + 1, field + ":") == 0)
            return std::atol(line.c_str() + field.size() + 1);
    return -1;
}

// Makes the peak resident size start again from the size now.
bool ResetPeak()
{
    std::ofstream refs("/proc/self/clear_refs");
    refs << "5";
    refs.flush();
    return refs.good();
}

std::int64_t FileLength(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

// The writer's stamp at the start of a line, or -1 for a line without one
// (those of the file before the writer started).
std::int64_t StampOf(const unsigned char* line, std::int64_t length)
{
    if (length <= kStampDigits || line[kStampDigits] != ' ')
        return -1;
    std::int64_t ns = 0;
    for (int i = 0; i < kStampDigits; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return -1;
        ns = ns * 10 + (line[i] - '0');
    }
    return ns;
}

// The value below which the share p of the samples lie (nearest rank).
double Percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    const auto rank = static_cast<size_t>(std::ceil(p * static_cast<double>(samples.size())));
    return samples[std::clamp<size_t>(rank, 1, samples.size()) - 1];
}

// Lets through only the paints of the frames: the view's own updates are
// painted at the next frame, as they are on a screen that refreshes at 60 Hz.
class CFramePaints final : public QObject {
public:
    bool open = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        return (event->type() == QEvent::Paint && !open) || QObject::eventFilter(watched, event);
    }
};

// The writer, a process of its own: its CPU time is not Kelo's.
class CWriter {
public:
    bool Start(const std::string& program, const std::string& file, const std::string& rate, const std::string& seconds)
    {
        int out[2];
        if (::pipe(out) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> args = {program, file, rate, seconds};
        std::vector<char*> argv;
        for (std::string& arg : args)
            argv.push_back(arg.data());
        argv.push_back(nullptr);
        const int failed = posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        m_out = out[0];
        return failed == 0;
    }
    // Whether the writer has ended; its report is then read.
    bool Ended()
    {
        if (m_pid <= 0)
            return true;
        int status = 0;
        if (::waitpid(m_pid, &status, WNOHANG) != m_pid)
            return false;
        m_pid = 0;
        m_ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        char text[128] = {};
        const ssize_t n = ::read(m_out, text, sizeof text - 1);
        m_ok = m_ok && n > 0 && std::sscanf(text, "%lld %lf %lf", &m_written, &m_seconds, &m_longestWriteMs) == 3;
        ::close(m_out);
        return true;
    }
    [[nodiscard]] bool Ok() const { return m_ok; }
    [[nodiscard]] long long Written() const { return m_written; }
    [[nodiscard]] double Seconds() const { return m_seconds; }
    [[nodiscard]] double LongestWriteMs() const { return m_longestWriteMs; }

private:
    pid_t m_pid = 0;
    int m_out = -1;
    bool m_ok = false;
    long long m_written = 0;
    double m_seconds = 0;
    double m_longestWriteMs = 0;
};

// The frames of one follow: each paint timed, and what it showed.
class CFollowFrames {
public:
    CFollowFrames(CKeloView& view, CFramePaints& paints, std::int64_t shownEnd)
        : m_view(view), m_paints(paints), m_shownEnd(shownEnd)
    {
    }

    // Paints the frame and looks at the lines it shows.
    void Frame()
    {
        const std::int64_t start = NowNs();
        if (m_lastFrame > 0)
            m_gapMaxMs = std::max(m_gapMaxMs, static_cast<double>(start - m_lastFrame) / 1e6);
        m_lastFrame = start;
        const Usage before = UsageNow();
        m_paints.open = true;
        m_view.viewport()->repaint();
        m_paints.open = false;
        const std::int64_t painted = NowNs();
        const double ms = static_cast<double>(painted - start) / 1e6;
        if (m_paintMs.empty() || ms > *std::max_element(m_paintMs.begin(), m_paintMs.end())) {
            m_slowest = UsageNow() - before;
            m_slowestFrame = m_paintMs.size();
        }
        m_paintMs.push_back(ms);
        LookAtLines(painted);
    }
    // What the main thread did in a stretch: its CPU time, its page faults
    // and the times it gave the CPU up or had it taken away.
    struct Usage {
        double cpuMs = 0;
        long faults = 0, majorFaults = 0, switches = 0;
        Usage operator-(const Usage& o) const
        {
            return {cpuMs - o.cpuMs, faults - o.faults, majorFaults - o.majorFaults, switches - o.switches};
        }
    };
    static Usage UsageNow()
    {
        rusage usage{};
        getrusage(RUSAGE_THREAD, &usage);
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return {static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6, usage.ru_minflt,
                usage.ru_majflt, usage.ru_nvcsw + usage.ru_nivcsw};
    }
    // The slowest paint's usage, and the longest time from one frame to the next.
    Usage m_slowest;
    size_t m_slowestFrame = 0; // from 0, the first frame after the writer started
    double m_gapMaxMs = 0;
    // The end of the last whole line any paint showed.
    [[nodiscard]] std::int64_t ShownEnd() const { return m_shownEnd; }

    std::vector<double> m_paintMs, m_newestMs, m_firstMs;

private:
    void LookAtLines(std::int64_t painted)
    {
        const CFileDisplay& display = m_view.Display();
        if (!display.m_pLayout || !display.m_pData)
            return;
        // The last row that holds a whole line: the writer's last line may
        // be seen while it is still being written.
        std::int64_t lastStart = -1, lastEnd = -1;
        for (const auto& row : display.m_pLayout->m_rows)
            if (row->count > 0 && display.m_pData[row->offset + row->count - 1] == '\n') {
                lastStart = row->offset;
                lastEnd = row->offset + row->count;
            }
        if (lastEnd <= m_shownEnd)
            return;
        const std::int64_t newest = StampOf(display.m_pData + lastStart, lastEnd - lastStart);
        const std::int64_t first = StampOf(display.m_pData + m_shownEnd, lastEnd - m_shownEnd);
        m_shownEnd = lastEnd;
        if (newest < 0 || first < 0)
            return;
        m_newestMs.push_back(static_cast<double>(painted - newest) / 1e6);
        m_firstMs.push_back(static_cast<double>(painted - first) / 1e6);
    }

    CKeloView& m_view;
    CFramePaints& m_paints;
    std::int64_t m_shownEnd;
    std::int64_t m_lastFrame = 0;
};

int Usage()
{
    std::cerr << "usage: kelo_follow_timer FILE WRITER MB_PER_SECOND SECONDS\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 5 || std::atof(argv[3]) <= 0 || std::atof(argv[4]) <= 0)
        return Usage();
    const std::string path = argv[1];
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    CStreamFeedback feedback(std::cerr);
    auto loaded = std::make_unique<CKeloDoc>(feedback);
    if (!loaded->OnOpenDocument(path))
        return 1;
    CKeloDoc& doc = *loaded;
    CViewGroup group(std::move(loaded));
    ViewDefaults defaults;
    QMainWindow frame; // before the group goes: its view leaves the group
    frame.statusBar();
    auto* view = new CKeloView(group, defaults);
    frame.setCentralWidget(view);
    frame.resize(1920, 1080);
    view->OnInitialUpdate();
    view->Display().SetMode(DisplayMode::Text);
    frame.show();
    doc.AwaitLineCount();
    view->SetFollow(true);
    view->viewport()->repaint();
    QCoreApplication::processEvents();
    if (!view->Display().ShowsEnd()) {
        std::cerr << "kelo_follow_timer: the view does not show the end of " << path << "\n";
        return 1;
    }

    CFramePaints paints;
    view->viewport()->installEventFilter(&paints);
    const std::int64_t startLength = doc.Length();
    CFollowFrames frames(*view, paints, startLength);
    const bool peakReset = ResetPeak();
    const long baseKib = StatusKib("VmRSS");
    const long baseAnonKib = StatusKib("RssAnon"), baseFileKib = StatusKib("RssFile");
    long sampledPeakKib = baseKib;
    const double cpuStart = CpuSeconds();
    const std::int64_t wallStart = NowNs();
    CWriter writer;
    if (!writer.Start(argv[2], path, argv[3], argv[4])) {
        std::cerr << "kelo_follow_timer: cannot start the writer " << argv[2] << "\n";
        return 1;
    }

    std::int64_t writerEnd = -1;
    bool drained = false;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    ticks.setInterval(kFrameMs);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        frames.Frame();
        if (!peakReset)
            sampledPeakKib = std::max(sampledPeakKib, StatusKib("VmRSS"));
        if (writerEnd < 0 && writer.Ended())
            writerEnd = NowNs();
        if (writerEnd < 0)
            return;
        drained = frames.ShownEnd() >= FileLength(path);
        if (drained || NowNs() - writerEnd > kDrainNs)
            app.quit();
    });
    ticks.start();
    app.exec();
    const double cpu = CpuSeconds() - cpuStart;
    const double wall = static_cast<double>(NowNs() - wallStart) / 1e9;
    const long peakKib = peakReset ? StatusKib("VmHWM") : sampledPeakKib;
    const long anonKib = StatusKib("RssAnon") - baseAnonKib, fileKib = StatusKib("RssFile") - baseFileKib;

    if (!writer.Ok()) {
        std::cerr << "kelo_follow_timer: the writer " << argv[2] << " failed\n";
        return 1;
    }
    if (!drained) {
        std::cerr << "kelo_follow_timer: the view showed up to byte " << frames.ShownEnd() << " of " << FileLength(path)
                  << " 2 s after the writer ended\n";
        return 1;
    }
    const std::int64_t length = doc.Length();
    const std::int64_t strides = (length + CLineFeedIndex::kStride - 1) / CLineFeedIndex::kStride;
    std::printf("kind=%s written=%lld seconds=%.3f rate=%.1f cpu=%.4f base_kib=%ld peak_kib=%ld index_bytes=%lld "
                "frames=%zu paint_p50_ms=%.3f paint_p99_ms=%.3f paint_max_ms=%.3f newest_p50_ms=%.2f "
                "newest_max_ms=%.2f first_p50_ms=%.2f first_max_ms=%.2f samples=%zu frame_gap_max_ms=%.2f "
                "slowest_cpu_ms=%.2f slowest_faults=%ld slowest_major_faults=%ld slowest_switches=%ld "
                "end_anon_kib=%+ld end_file_kib=%+ld write_max_ms=%.2f slowest_frame=%zu\n",
                doc.Mapped() ? "mapped" : "read", static_cast<long long>(length - startLength), writer.Seconds(),
                static_cast<double>(writer.Written()) / 1e6 / writer.Seconds(), cpu / wall, baseKib, peakKib,
                static_cast<long long>(strides * 8), frames.m_paintMs.size(), Percentile(frames.m_paintMs, 0.5),
                Percentile(frames.m_paintMs, 0.99), Percentile(frames.m_paintMs, 1), Percentile(frames.m_newestMs, 0.5),
                Percentile(frames.m_newestMs, 1), Percentile(frames.m_firstMs, 0.5), Percentile(frames.m_firstMs, 1),
                frames.m_newestMs.size(), frames.m_gapMaxMs, frames.m_slowest.cpuMs, frames.m_slowest.faults,
                frames.m_slowest.majorFaults, frames.m_slowest.switches, anonKib, fileKib, writer.LongestWriteMs(),
                frames.m_slowestFrame);
    return 0;
}
