// Figures for the display engine on large buffers: line-feed counting,
// stepping by lines and wrapped rows, and building and painting a window,
// each beside the plain byte-by-byte loops where there are some; and one
// update of the data inspector beside them.
//
// The buffers are 1 GiB unless KELO_BENCH_MIB says otherwise.

#include "NullDeviceContext.h"
#include "ResizableWindow.h"
#include "engine/DataInspector.h"
#include "engine/FileDisplay.h"
#include "engine/LayoutFactory.h"
#include "engine/LineFeedMemo.h"
#include "engine/LineStepping.h"
#include "engine/PaintContext.h"
#include "engine/ReferenceStepping.h"
#include "engine/WrappedRowMemo.h"
#include "platform/LineFeedIndex.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

namespace {

enum class Kind { LogText, RandomBytes, NoLineFeeds };

std::int64_t BufferSize()
{
    const char* mib = std::getenv("KELO_BENCH_MIB");
    const long n = mib ? std::strtol(mib, nullptr, 10) : 1024;
    return static_cast<std::int64_t>(std::min<long>(std::max<long>(n, 1), 2047) * 1024 * 1024 - 1);
}

std::vector<unsigned char> Generate(Kind kind)
{
    const std::int64_t size = BufferSize();
    std::vector<unsigned char> data(static_cast<size_t>(size));
    std::mt19937_64 rng(1);
    if (kind == Kind::RandomBytes) {
        for (size_t i = 0; i + 8 <= data.size(); i += 8) {
            const std::uint64_t v = rng();
            std::memcpy(&data[i], &v, 8);
        }
        return data;
    }
    if (kind == Kind::NoLineFeeds) {
        static const char words[] = "lorem ipsum dolor sit amet\tconsectetur adipiscing elit ";
        for (size_t i = 0; i < data.size(); ++i)
            data[i] = static_cast<unsigned char>(words[i % (sizeof words - 1)]);
        return data;
    }
    // Log lines of 40 to 160 bytes with tab-separated fields.
    size_t i = 0;
    std::uint64_t serial = 0;
    while (i < data.size()) {
        const std::string line = "2026-12-18 10:51:" + std::to_string(serial % 60) + "\tINFO\tworker-" +
                                 std::to_string(rng() % 64) + "\trequest " + std::to_string(serial) +
                                 std::string(rng() % 100, 'x') + "\n";
        ++serial;
        for (char ch : line) {
            if (i == data.size())
                break;
            data[i++] = static_cast<unsigned char>(ch);
        }
    }
    return data;
}

const std::vector<unsigned char>& Buffer(Kind kind)
{
    static std::unique_ptr<std::vector<unsigned char>> buffers[3];
    auto& slot = buffers[static_cast<int>(kind)];
    if (!slot)
        slot = std::make_unique<std::vector<unsigned char>>(Generate(kind));
    return *slot;
}

const char* KindName(Kind kind)
{
    switch (kind) {
    case Kind::LogText:
        return "log";
    case Kind::RandomBytes:
        return "random";
    case Kind::NoLineFeeds:
        return "nolf";
    }
    return "";
}

std::int64_t Size(const std::vector<unsigned char>& d)
{
    return static_cast<std::int64_t>(d.size());
}

template <bool Fast>
void BM_CountNewlines(benchmark::State& state)
{
    const auto& d = Buffer(static_cast<Kind>(state.range(0)));
    for (auto _ : state) {
        const auto n = Fast ? CountNewlines(d.data(), Size(d), 0, Size(d))
                            : reference::CountNewlines(d.data(), Size(d), 0, Size(d));
        benchmark::DoNotOptimize(n);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * Size(d));
    state.SetLabel(KindName(static_cast<Kind>(state.range(0))));
}

// range(0): kind, range(1): step count, range(2): 0 from the middle, 1 from the end.
template <bool Fast, bool Wrapped>
void BM_Step(benchmark::State& state)
{
    const auto& d = Buffer(static_cast<Kind>(state.range(0)));
    const auto n = static_cast<std::int64_t>(state.range(1));
    std::int64_t start = state.range(2) ? Size(d) : Size(d) / 2;
    constexpr std::int64_t w = 242; // the text column of a 250-cell window
    if (Wrapped)
        start += StepWrappedRows(d.data(), Size(d), w, start, 0);
    else
        start += StepLines(d.data(), Size(d), start, 0);
    for (auto _ : state) {
        std::int64_t r;
        if (Wrapped)
            r = Fast ? StepWrappedRows(d.data(), Size(d), w, start, n)
                     : reference::StepWrappedRows(d.data(), Size(d), w, start, n);
        else
            r = Fast ? StepLines(d.data(), Size(d), start, n) : reference::StepLines(d.data(), Size(d), start, n);
        benchmark::DoNotOptimize(r);
    }
    state.SetLabel(std::string(KindName(static_cast<Kind>(state.range(0)))) +
                   (state.range(2) ? " from end" : " from middle"));
}

std::unique_ptr<CLineLayout> MakeLayout(DisplayMode mode, const std::vector<unsigned char>& d)
{
    return ::MakeLayout(mode, d.data(), Size(d));
}

// Builds and paints a window of 250 x 80 cells of 8 x 16 pixels from the
// position, as a window's paint does; the rows painted.
int PaintWindow(DisplayMode mode, const std::vector<unsigned char>& d, DisplayPosition pos, CLineFeedMemo* memo,
                CWrappedRowMemo* rowMemo, bool utf8, CDeviceContext& dc)
{
    auto layout = MakeLayout(mode, d);
    layout->SetTabSize(8);
    layout->SetGeometry(250, 80, 8, 16);
    layout->m_pMemo = memo;
    layout->m_pRowMemo = rowMemo;
    layout->m_bUtf8 = utf8;
    layout->Build(pos);
    CPaintContext pc(dc);
    pc.clip = Rect{0, 0, 2000, 1280};
    pc.charWidth = 8;
    pc.rowHeight = 16;
    pc.spaces.assign(250, ' ');
    return layout->Paint(pc);
}

// range(0): kind, range(1): mode, range(2): 0 start, 1 middle, 2 end,
// range(3): 1 when the line-feed and row memos live across the paints, as in a window.
void BM_BuildAndPaint(benchmark::State& state)
{
    CLineFeedMemo memo;
    CWrappedRowMemo rowMemo;
    CLineFeedMemo* const kept = state.range(3) ? &memo : nullptr;
    CWrappedRowMemo* const keptRows = state.range(3) ? &rowMemo : nullptr;
    const auto& d = Buffer(static_cast<Kind>(state.range(0)));
    const auto mode = static_cast<DisplayMode>(state.range(1));
    DisplayPosition start;
    if (state.range(2) > 0) {
        start.nOffset = state.range(2) == 1 ? Size(d) / 2 : Size(d);
        start.nLine = 1 + CountNewlines(d.data(), Size(d), 0, start.nOffset);
    }
    {
        // The first paint fills the memos: its time is reported on its own.
        const auto first = std::chrono::steady_clock::now();
        auto probe = MakeLayout(mode, d);
        probe->SetTabSize(8);
        probe->SetGeometry(250, 80, 8, 16);
        probe->m_pMemo = kept;
        probe->m_pRowMemo = keptRows;
        probe->Build(start); // settles the position as the first paint would
        if (state.range(2) == 2)
            probe->MoveToEnd(start);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - first;
        state.counters["first_ms"] = took.count();
    }
    CNullDeviceContext dc;
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintWindow(mode, d, start, kept, keptRows, false, dc));
    static const char* modes[] = {"", "raw", "hex", "text", "wrap"};
    static const char* where[] = {"start", "middle", "end"};
    state.SetLabel(std::string(KindName(static_cast<Kind>(state.range(0)))) + " " + modes[state.range(1)] + " " +
                   where[state.range(2)] + (state.range(3) ? " memo" : ""));
}

// Lines of Japanese (three bytes and two cells a character) with some ASCII,
// 16 MiB of them.
const std::vector<unsigned char>& JapaneseText()
{
    static const std::vector<unsigned char> data = [] {
        const std::string words[] = {"\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e",
                                     "\xe3\x81\xae",
                                     "\xe3\x83\x86\xe3\x82\xad\xe3\x82\xb9\xe3\x83\x88",
                                     "\xe6\x9d\xb1\xe4\xba\xac",
                                     " 2026 ",
                                     "\xe3\x80\x82"};
        std::vector<unsigned char> d;
        std::uint32_t seed = 7;
        while (d.size() < (std::size_t{16} << 20)) {
            const int n = 10 + static_cast<int>((seed = seed * 1103515245 + 12345) >> 16) % 40;
            for (int i = 0; i < n; ++i) {
                const std::string& w = words[((seed = seed * 1103515245 + 12345) >> 16) % 6];
                d.insert(d.end(), w.begin(), w.end());
            }
            d.push_back('\n');
        }
        return d;
    }();
    return data;
}

// A 250 x 80 window of UTF-8 text built and painted, from the middle of the
// data; range(0): 0 Japanese, 1 log text (no byte from 0x80 up); range(1): mode.
void BM_Utf8Paint(benchmark::State& state)
{
    const auto& d = state.range(0) == 0 ? JapaneseText() : Buffer(Kind::LogText);
    const auto mode = static_cast<DisplayMode>(state.range(1));
    CLineFeedMemo memo;
    CWrappedRowMemo rowMemo;
    DisplayPosition start;
    start.nOffset = Size(d) / 2;
    start.nOffset += StepLines(d.data(), Size(d), start.nOffset, 0);
    start.nLine = 1 + CountNewlines(d.data(), Size(d), 0, start.nOffset);
    CNullDeviceContext dc;
    for (auto _ : state)
        benchmark::DoNotOptimize(PaintWindow(mode, d, start, &memo, &rowMemo, true, dc));
    state.SetLabel(std::string(state.range(0) == 0 ? "japanese" : "log") +
                   (mode == DisplayMode::Text ? " text" : " wrap"));
}

// Ctrl+End from the start and Ctrl+Home from the end, as a window makes them:
// the jump, then the build of the next paint.
// range(0): kind, range(1): mode, range(2): 0 to the end, 1 to the start,
// range(3): 1 with the index of line feeds a document counts as it reads.
void BM_Jump(benchmark::State& state)
{
    const auto& d = Buffer(static_cast<Kind>(state.range(0)));
    const auto mode = static_cast<DisplayMode>(state.range(1));
    const bool toStart = state.range(2) == 1;
    static std::unique_ptr<CLineFeedIndex> indexes[3];
    auto& index = indexes[state.range(0)];
    if (!index) {
        index = std::make_unique<CLineFeedIndex>();
        index->Append(d.data(), Size(d));
    }
    CLineFeedMemo memo;
    CWrappedRowMemo rowMemo;
    if (state.range(3))
        memo.SetIndex(index.get());
    const auto build = [&](DisplayPosition& pos) {
        auto layout = MakeLayout(mode, d);
        layout->SetTabSize(8);
        layout->SetGeometry(250, 80, 8, 16);
        layout->m_pMemo = &memo;
        layout->m_pRowMemo = &rowMemo;
        layout->Build(pos);
        return layout;
    };
    DisplayPosition end;
    build(end)->MoveToEnd(end);
    build(end); // settles the end, and fills the memos as a first paint would
    for (auto _ : state) {
        DisplayPosition pos = toStart ? end : DisplayPosition{};
        auto layout = build(pos);
        if (toStart)
            layout->GoTo(pos, 0);
        else
            layout->MoveToEnd(pos);
        build(pos);
        benchmark::DoNotOptimize(pos);
    }
    static const char* modes[] = {"", "raw", "hex", "text", "wrap"};
    state.SetLabel(std::string(KindName(static_cast<Kind>(state.range(0)))) + " " + modes[state.range(1)] +
                   (toStart ? " ctrl+home" : " ctrl+end") + (state.range(3) ? " index" : ""));
}

// One paint of a Wrap window from the start of the data after its width
// changed, as a resize, a font change or a new pane makes it: the widths
// alternate, so that every paint lays out rows of a width the last one did
// not have. range(0): kind, range(1): 1 with UTF-8 Text on.
void BM_WidthChange(benchmark::State& state)
{
    const auto& d = Buffer(static_cast<Kind>(state.range(0)));
    CResizableWindow window;
    CNullDeviceContext dc;
    // Opening: the data handed over and the first paint, the best of five.
    std::unique_ptr<CFileDisplay> display;
    double open = 0;
    for (int n = 0; n < 5; ++n) {
        const auto first = std::chrono::steady_clock::now();
        display = std::make_unique<CFileDisplay>(&window);
        display->SetData(d.data(), Size(d), CFileStatus{});
        display->SetUtf8(state.range(1) == 1);
        display->SetMode(DisplayMode::Wrap);
        display->DrawWindow(dc);
        const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - first;
        open = n == 0 ? took.count() : std::min(open, took.count());
    }
    state.counters["open_ms"] = open;
    int paints = 0;
    for (auto _ : state) {
        window.SetColumns(++paints % 2 == 0 ? 250 : 249);
        display->DrawWindow(dc);
        benchmark::DoNotOptimize(display->m_pLayout->m_nRows);
    }
    state.SetLabel(std::string(KindName(static_cast<Kind>(state.range(0)))) + " wrap" +
                   (state.range(1) ? " utf8" : ""));
}

// One update of the data inspector: the rows for the eight bytes at an
// offset, each offset a new one, to set beside a window's BuildAndPaint.
void BM_InspectorRows(benchmark::State& state)
{
    std::vector<unsigned char> bytes(4096);
    std::mt19937 random(11);
    std::generate(bytes.begin(), bytes.end(), [&random] { return static_cast<unsigned char>(random()); });
    std::size_t at = 0;
    for (auto _ : state) {
        const auto rows = CDataInspector::Rows(std::span(bytes).subspan(at, CDataInspector::kMaxBytes));
        benchmark::DoNotOptimize(rows.data());
        at = (at + 7) % (bytes.size() - CDataInspector::kMaxBytes);
    }
}

void JumpArgs(benchmark::internal::Benchmark* b)
{
    for (int mode : {2, 3, 4})
        for (int toStart = 0; toStart < 2; ++toStart)
            for (int indexed = 0; indexed < 2; ++indexed)
                b->Args({0, mode, toStart, indexed});
}

void KindArgs(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < 3; ++k)
        b->Arg(k);
}

void StepArgs(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < 3; ++k)
        for (int n : {1, -1, 79, -79, 100000, -100000})
            for (int from = 0; from < 2; ++from)
                if (!(from == 1 && n > 0)) // nothing lies beyond the end
                    b->Args({k, n, from});
}

void PaintArgs(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < 3; ++k)
        for (int mode = 1; mode <= 4; ++mode)
            for (int where = 0; where < 3; ++where)
                for (int memo = 0; memo < 2; ++memo)
                    b->Args({k, mode, where, memo});
}

} // namespace

BENCHMARK(BM_CountNewlines<true>)->Name("CountNewlines/fast")->Apply(KindArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CountNewlines<false>)->Name("CountNewlines/plain")->Apply(KindArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Step<true, false>)->Name("StepLines/fast")->Apply(StepArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<false, false>)->Name("StepLines/plain")->Apply(StepArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<true, true>)->Name("StepWrappedRows/fast")->Apply(StepArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Step<false, true>)->Name("StepWrappedRows/plain")->Apply(StepArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Jump)->Name("Jump")->Apply(JumpArgs)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WidthChange)
    ->Name("WidthChange")
    ->Args({0, 0})
    ->Args({2, 0})
    ->Args({0, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildAndPaint)->Name("BuildAndPaint")->Apply(PaintArgs)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Utf8Paint)
    ->Name("Utf8Paint")
    ->Args({0, 3})
    ->Args({0, 4})
    ->Args({1, 3})
    ->Args({1, 4})
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_InspectorRows)->Name("InspectorRows")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
