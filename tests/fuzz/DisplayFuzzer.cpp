// Fuzzes a file display the way a window drives it: file bytes, a window size
// and a cell size, then any sequence of the operations a user can cause. After
// each step the window is painted and its invariants are checked; a failed
// check aborts, so the fuzzer keeps the input. The bytes are held in memory,
// or mapped from a memory file that may be cut shorter while a paint reads
// it, or lie past 4 GiB in data of zero pages.

#include "engine/ColourTable.h"
#include "engine/FileDisplay.h"
#include "engine/LineStepping.h"
#include "platform/LineFeedIndex.h"
#include "platform/MappedFile.h"
#include "platform/ViewWindow.h"
#include "support/RecordingDeviceContext.h"
#include "support/ZeroPages.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>
#include <sys/mman.h>

#include <unistd.h>

namespace {

class FuzzWindow final : public CViewWindow {
public:
    [[nodiscard]] Rect ClientRect() const override { return client; }
    void InvalidateAll() override {}
    void SetScrollBar(ScrollBarKind, const ScrollBarState&) override {}
    // A colour of neither table, so that a paint in dark colours is seen to take none of it.
    static constexpr Colour kColour = 0xFEFDFC;
    [[nodiscard]] Colour WindowColour() const override { return kColour; }
    bool SetClipboardText(const std::string& bytes) override
    {
        clipboard = bytes;
        return true;
    }
    Rect client;
    std::string clipboard;
};

void Check(bool holds, const char* what)
{
    if (!holds) {
        std::fprintf(stderr, "broken: %s\n", what);
        std::abort();
    }
}

// Data past 4 GiB that costs no memory: zero pages with line feeds at fixed
// offsets, and its index, counted once. An input's bytes go into one of the
// windows below, without line feeds, so that the index stays true.
class LargeData {
public:
    static constexpr std::int64_t kLength = (std::int64_t{1} << 32) + (std::int64_t{3} << 20) + 77;
    static constexpr std::int64_t kMostBytes = 4096;
    // Where an input's bytes may lie: at the start, across 2^31, across 2^32,
    // past it and at the end.
    static constexpr std::array<std::int64_t, 5> kWindows = {0, (std::int64_t{1} << 31) - 2048,
                                                             (std::int64_t{1} << 32) - 2048,
                                                             (std::int64_t{1} << 32) + 4096, kLength - kMostBytes};
    static constexpr std::array<std::int64_t, 5> kLineFeeds = {
        std::int64_t{1} << 20, (std::int64_t{1} << 31) + 8192, (std::int64_t{1} << 32) + 65536,
        (std::int64_t{1} << 32) + (std::int64_t{2} << 20), kLength - kMostBytes - 100};

    static LargeData& Get()
    {
        static LargeData data;
        return data;
    }
    [[nodiscard]] const unsigned char* Data() const { return m_pages.Data(); }
    [[nodiscard]] const CLineFeedIndex* Index() const { return &m_index; }
    [[nodiscard]] static std::int64_t LinesBefore(std::int64_t offset)
    {
        return std::count_if(kLineFeeds.begin(), kLineFeeds.end(), [offset](std::int64_t at) { return at < offset; });
    }
    // Puts the bytes at the window's offset (line feeds made blanks), the
    // bytes put before anywhere made zeros again.
    void Put(std::int64_t at, std::string bytes)
    {
        for (const std::int64_t dirty : m_dirty)
            Check(m_pages.Write(dirty, std::string(kMostBytes, '\0')), "the large data is cleared");
        m_dirty.clear();
        std::replace(bytes.begin(), bytes.end(), '\n', ' ');
        Check(m_pages.Write(at, bytes), "the large data takes the input's bytes");
        m_dirty.push_back(at);
    }

private:
    LargeData() : m_pages(kLength), m_index(kLength)
    {
        Check(m_pages.Data() != nullptr, "the large data is mapped");
        for (const std::int64_t at : kLineFeeds)
            Check(m_pages.Write(at, "\n"), "the large data takes its line feeds");
        // Counted once per process: the strides without a line feed from one
        // zeroed stride that stays in the cache, as a pass over GiBs of zero
        // pages would take seconds under the sanitizers.
        const std::vector<unsigned char> zeros(CLineFeedIndex::kStride, 0);
        for (std::int64_t at = 0; at < kLength; at += CLineFeedIndex::kStride) {
            const std::int64_t n = std::min(CLineFeedIndex::kStride, kLength - at);
            const bool holdsOne = std::any_of(kLineFeeds.begin(), kLineFeeds.end(),
                                              [&](std::int64_t lf) { return lf >= at && lf < at + n; });
            m_index.Append(holdsOne ? m_pages.Data() + at : zeros.data(), n);
        }
    }
    ZeroPages m_pages;
    CLineFeedIndex m_index;
    std::vector<std::int64_t> m_dirty;
};

// The data a display is handed, with the index a document would count: bytes
// in memory, bytes mapped from a memory file, or the large data with the
// bytes in one of its windows.
class Contents {
public:
    enum class Kind { Memory, Mapped, Large };
    Contents() = default;
    Contents(Kind kind, std::vector<unsigned char> b, int window = 0) : m_kind(kind), bytes(std::move(b))
    {
        if (m_kind == Kind::Large) {
            m_base = LargeData::kWindows[static_cast<size_t>(window) % LargeData::kWindows.size()];
            LargeData::Get().Put(m_base, std::string(bytes.begin(), bytes.end()));
            std::replace(bytes.begin(), bytes.end(), '\n', ' ');
            return;
        }
        if (m_kind == Kind::Mapped && !bytes.empty()) {
            m_fd = ::memfd_create("kelo-display-fuzz", MFD_CLOEXEC);
            Check(m_fd >= 0 && ::write(m_fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()),
                  "a memory file holds the bytes");
            m_mapped = CMappedFile::Map(m_fd, bytes.size());
            Check(static_cast<bool>(m_mapped), "the memory file is mapped");
        }
        m_index = std::make_unique<CLineFeedIndex>();
        m_index->Append(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    Contents(Contents&& other) noexcept
        : m_kind(other.m_kind),
          m_base(other.m_base),
          m_fd(std::exchange(other.m_fd, -1)),
          m_mapped(std::move(other.m_mapped)),
          m_index(std::move(other.m_index)),
          bytes(std::move(other.bytes)),
          cut(other.cut)
    {
    }
    Contents& operator=(Contents&& other) = delete;
    ~Contents()
    {
        m_mapped = {};
        if (m_fd >= 0)
            ::close(m_fd);
    }

    [[nodiscard]] const unsigned char* Data() const
    {
        if (m_kind == Kind::Large)
            return LargeData::Get().Data();
        if (m_kind == Kind::Mapped)
            return m_mapped.Data();
        return bytes.empty() ? nullptr : bytes.data();
    }
    [[nodiscard]] std::int64_t Length() const
    {
        return m_kind == Kind::Large ? LargeData::kLength : static_cast<std::int64_t>(bytes.size());
    }
    [[nodiscard]] const CLineFeedIndex* Index() const
    {
        return m_kind == Kind::Large ? LargeData::Get().Index() : m_index.get();
    }
    [[nodiscard]] bool Large() const { return m_kind == Kind::Large; }
    // The line feeds before the offset, counted naively.
    [[nodiscard]] std::int64_t LinesBefore(std::int64_t offset) const
    {
        if (m_kind == Kind::Large)
            return LargeData::LinesBefore(offset);
        return std::count(bytes.begin(), bytes.begin() + std::clamp<std::int64_t>(offset, 0, Length()), '\n');
    }
    // The byte the data holds at an offset, as the model has it.
    [[nodiscard]] unsigned char At(std::int64_t offset) const
    {
        if (m_kind != Kind::Large)
            return bytes[static_cast<size_t>(offset)];
        const std::int64_t in = offset - m_base;
        if (in >= 0 && in < static_cast<std::int64_t>(bytes.size()))
            return bytes[static_cast<size_t>(in)];
        return LinesBefore(offset + 1) > LinesBefore(offset) ? '\n' : 0;
    }
    // Cuts the mapped file to `keep` bytes: what was cut reads as zeros, and
    // the index, counted before, no longer says the line numbers.
    void Cut(std::int64_t keep)
    {
        if (m_kind != Kind::Mapped || m_fd < 0 || keep >= Length())
            return;
        Check(::ftruncate(m_fd, keep) == 0, "the memory file is cut");
        std::fill(bytes.begin() + keep, bytes.end(), 0);
        cut = true;
    }
    [[nodiscard]] bool Mapped() const { return m_kind == Kind::Mapped && m_fd >= 0; }

private:
    Kind m_kind = Kind::Memory;
    std::int64_t m_base = 0;
    int m_fd = -1;
    CMappedFile m_mapped;
    std::unique_ptr<CLineFeedIndex> m_index = std::make_unique<CLineFeedIndex>();

public:
    std::vector<unsigned char> bytes;
    bool cut = false;
};

// A device context that cuts the mapped file at its n-th call: a cut while
// the paint reads the bytes.
class CuttingDeviceContext final : public CDeviceContext {
public:
    CuttingDeviceContext(CRecordingDeviceContext& dc, int at, std::function<void()> cut)
        : m_dc(dc), m_at(at), m_cut(std::move(cut))
    {
    }
    void TextOut(int x, int y, const unsigned char* text, int count) override
    {
        Tick();
        m_dc.TextOut(x, y, text, count);
    }
    [[nodiscard]] Size TextExtent(const unsigned char* text, int count) override
    {
        return m_dc.TextExtent(text, count);
    }
    void FillSolidRect(const Rect& rect, Colour colour) override
    {
        Tick();
        m_dc.FillSolidRect(rect, colour);
    }
    void SetBkColor(Colour colour) override { m_dc.SetBkColor(colour); }
    void SetTextColor(Colour colour) override { m_dc.SetTextColor(colour); }
    void SetBkOpaque(bool opaque) override { m_dc.SetBkOpaque(opaque); }
    void DrawCharacter(int x, int y, char32_t cp, int cells) override
    {
        Tick();
        m_dc.DrawCharacter(x, y, cp, cells);
    }

private:
    void Tick()
    {
        if (m_calls++ == m_at && m_cut)
            m_cut();
    }
    CRecordingDeviceContext& m_dc;
    int m_at;
    int m_calls = 0;
    std::function<void()> m_cut;
};

// The number a row's offset column starts with, in hexadecimal; -1 for none.
long long LeadingHex(const std::string& text)
{
    long long value = -1;
    for (const char c : text) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0)
            break;
        value = (value < 0 ? 0 : value) * 16 + digit;
    }
    return value;
}

struct SearchGivenUp {};

// The most a step copies: a selection of the large data may cover GiBs.
constexpr std::int64_t kMostCopied = std::int64_t{1} << 20;

void CheckDisplay(CFileDisplay& display, const Contents& contents, int cellWidth, int cellHeight,
                  const CRecordingDeviceContext& dc)
{
    const DisplayPosition& pos = display.m_pos;
    const std::int64_t length = display.m_nLength;
    Check(pos.nOffset >= 0 && pos.nOffset <= length, "the top lies inside the data");
    Check(pos.nShift >= 0, "the shift is not negative");
    if (contents.cut)
        Check(pos.nLine >= 1 && pos.nLine <= 1 + contents.Index()->LineFeedsCounted(),
              "after a cut the line number stays among the lines counted");
    else
        Check(pos.nLine == 1 + contents.LinesBefore(pos.nOffset),
              "the line number counts the line feeds before the top");
    const Rect client = display.m_pView->ClientRect();
    for (const auto& call : dc.calls) {
        if (call.kind != CRecordingDeviceContext::Kind::Text)
            continue;
        Check(call.y % std::max(cellHeight, 1) == 0 || call.y == 0, "text sits on a row");
        Check(call.x >= 0 && call.x < std::max(client.right, 1) + 10 * cellWidth + 10000, "text starts on the row");
    }
    // A mapping cut shorter reads as the file did up to the cut, zeros after it.
    if (contents.Mapped())
        for (std::int64_t i = 0; i < contents.Length(); ++i)
            Check(contents.Data()[i] == contents.At(i), "a mapping reads its bytes, and zeros where it was cut");
    if (display.Dark())
        for (const auto& call : dc.calls)
            Check((call.kind != CRecordingDeviceContext::Kind::Fill || call.colour != FuzzWindow::kColour) &&
                      (call.kind != CRecordingDeviceContext::Kind::Background || call.colour != FuzzWindow::kColour),
                  "in dark colours nothing takes the light window's colour");
    const CLineLayout& layout = *display.m_pLayout;
    const bool byteRows = display.m_nMode == DisplayMode::Raw || display.m_nMode == DisplayMode::Hex;
    const int fixed = display.BytesPerRowSetting();
    if (byteRows && fixed != BytesPerRow::kFit)
        Check(layout.m_nRowWidth == fixed, "a fixed row width is the bytes per row");
    // The texts drawn at the start of each row, found in one pass.
    std::vector<std::vector<const std::string*>> gutter(layout.m_rows.size());
    for (const auto& call : dc.calls)
        if (call.kind == CRecordingDeviceContext::Kind::Text && call.x == 0 && call.y % std::max(cellHeight, 1) == 0 &&
            static_cast<size_t>(call.y / std::max(cellHeight, 1)) < gutter.size())
            gutter[static_cast<size_t>(call.y / std::max(cellHeight, 1))].push_back(&call.text);
    for (size_t i = 0; i < layout.m_rows.size(); ++i) {
        const auto& row = layout.m_rows[i];
        Check(row->count >= 0, "rows hold no negative count");
        if (row->count <= 0)
            continue;
        Check(row->offset >= 0 && std::int64_t{row->offset} + row->count <= length, "rows lie inside the data");
        if (!byteRows)
            continue;
        Check(row->count <= layout.m_nRowWidth && (row->offset - layout.m_nShift) % layout.m_nRowWidth == 0,
              "a row of bytes starts on a multiple of its width, shifted, and holds at most that many");
        // The offset column gives the row's whole offset, past 2^32 too.
        const int y = static_cast<int>(i) * std::max(cellHeight, 1);
        for (const std::string* text : gutter[i])
            Check(LeadingHex(*text) == row->offset, "the offset column says the row's offset");
        Check(!gutter[i].empty() || client.right <= 0 || y >= client.bottom, "a row on view says its offset");
    }
    for (int y = 0; y < client.bottom; y += std::max(cellHeight, 1) * 3 + 1)
        for (int x = 0; x < client.right; x += std::max(cellWidth, 1) * 5 + 1)
            if (const auto hit = layout.HitTest(x, y))
                Check(*hit >= 0 && *hit < length, "a hit lies inside the data");
    if (display.HasSelection()) {
        const std::int64_t selectedLength = display.SelectionLength();
        Check(selectedLength >= 0 && selectedLength <= length, "the selection lies inside the data");
        if (selectedLength <= kMostCopied) {
            const std::string selected = display.SelectedText();
            Check(static_cast<std::int64_t>(selected.size()) == selectedLength, "the selected text is as long as said");
            const std::int64_t first = std::min(display.m_nSelAnchor, display.m_nSelEnd);
            if (!contents.cut && !display.Utf8())
                for (size_t i = 0; i < selected.size(); ++i)
                    Check(static_cast<unsigned char>(selected[i]) == contents.At(first + static_cast<std::int64_t>(i)),
                          "the selected text is the data's bytes");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    FuzzedDataProvider in(input, size);
    auto contents = std::make_unique<Contents>(
        Contents::Kind::Memory, in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange<size_t>(0, 4096)));
    FuzzWindow window;
    window.client = Rect{0, 0, in.ConsumeIntegralInRange(0, 1200), in.ConsumeIntegralInRange(0, 900)};
    const int cellWidth = in.ConsumeIntegralInRange(1, 20);
    const int cellHeight = in.ConsumeIntegralInRange(1, 30);
    // Up to 400 x 150 cells: wider windows than any screen holds, and small
    // enough that an input of 64 steps stays fast under the sanitizers.
    const auto bound = [&](Rect client) {
        return Rect{0, 0, std::min(client.right, 400 * cellWidth), std::min(client.bottom, 150 * cellHeight)};
    };
    window.client = bound(window.client);
    CFileDisplay display(&window);
    display.SetData(contents->Data(), contents->Length(), CFileStatus{}, contents->Index());
    // Data a display was handed before stays alive, as a document's would not need to.
    std::vector<std::unique_ptr<Contents>> older;
    // A cut of the mapped file at a paint's n-th call, to `keep` bytes.
    int cutAt = -1;
    std::string pattern;
    std::int64_t keep = 0;

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 21)) {
        case 0:
            // Data past 4 GiB is one line of GiBs between its few line feeds:
            // rows of bytes only, as the steps of lines scan them.
            display.SetMode(static_cast<DisplayMode>(in.ConsumeIntegralInRange(1, contents->Large() ? 2 : 4)));
            break;
        case 1:
            display.VScroll(in.ConsumeIntegralInRange(-1, 9), in.ConsumeIntegral<int>());
            break;
        case 2:
            display.HScroll(in.ConsumeIntegralInRange(-1, 9), in.ConsumeIntegral<int>());
            break;
        case 3:
            display.GotoLine(in.ConsumeIntegral<std::int64_t>());
            break;
        case 4:
            // Over data past 4 GiB the pattern is set only for its search: the
            // hits a paint draws are looked for far ahead of each row.
            pattern = in.ConsumeRandomLengthString(12);
            if (!contents->Large())
                display.SetPattern(pattern);
            break;
        case 5: {
            const bool forward = in.ConsumeBool();
            const bool ignoreCase = in.ConsumeBool();
            display.SetSearchOptions({forward, ignoreCase});
            if (!contents->Large()) {
                (void)display.Search();
                break;
            }
            // A scan of GiBs is given up after its first stretch, which changes nothing.
            display.SetPattern(pattern);
            const DisplayPosition top = display.m_pos;
            const std::int64_t found = display.m_nFoundOffset;
            bool givenUp = false;
            try {
                (void)display.Search([](std::int64_t, std::int64_t) { throw SearchGivenUp{}; }, 1 << 16);
            } catch (const SearchGivenUp&) {
                givenUp = true;
            }
            if (givenUp)
                Check(display.m_pos.nOffset == top.nOffset && display.m_pos.nLine == top.nLine &&
                          display.m_nFoundOffset == found,
                      "a search given up moves nothing");
            display.SetPattern("");
            break;
        }
        case 6:
            display.ToggleBookmark();
            break;
        case 7:
            display.NextBookmark();
            break;
        case 8:
            display.PreviousBookmark();
            break;
        case 9:
            display.ClearBookmarks();
            break;
        case 10:
            display.BeginSelection(in.ConsumeIntegralInRange(-5, 1300), in.ConsumeIntegralInRange(-5, 1000));
            break;
        case 11:
            display.DragSelection(in.ConsumeIntegralInRange(-5, 1300), in.ConsumeIntegralInRange(-5, 1000));
            break;
        case 12:
            display.ExtendSelection(in.ConsumeIntegralInRange(-3, 3));
            if (display.SelectionLength() <= kMostCopied) {
                display.CopySelection();
                Check(!display.HasSelection() || window.clipboard == display.SelectedText(),
                      "a copy puts the selected bytes on the clipboard");
            }
            break;
        case 13:
            display.SetTabSize(in.PickValueInArray({0, -5, 1, 4, 8, 99, 1000}));
            break;
        case 14:
            display.SetHideNulls(in.ConsumeBool());
            display.SetUtf8(in.ConsumeBool());
            break;
        case 15: {
            // A reload: shorter, longer or empty data.
            older.push_back(std::move(contents));
            contents = std::make_unique<Contents>(
                Contents::Kind::Memory, in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange<size_t>(0, 4096)));
            display.Reload(contents->Data(), contents->Length(), CFileStatus{}, contents->Index());
            break;
        }
        case 16: {
            CRecordingDeviceContext page(in.ConsumeIntegralInRange(1, 40), in.ConsumeIntegralInRange(1, 60));
            display.PrintPage(page, Rect{0, 0, in.ConsumeIntegralInRange(0, 5000), in.ConsumeIntegralInRange(0, 7000)},
                              in.ConsumeBool());
            break;
        }
        case 17:
            window.client = bound(Rect{0, 0, in.ConsumeIntegralInRange(0, 1200), in.ConsumeIntegralInRange(0, 900)});
            break;
        case 18: {
            const int bytesPerRow = in.PickValueInArray({BytesPerRow::kFit, 8, 16, 32, 7, -8, 64, 1});
            const int was = display.BytesPerRowSetting();
            Check(display.SetBytesPerRow(bytesPerRow) == BytesPerRow::IsValid(bytesPerRow),
                  "only the fixed widths and Fit are taken");
            Check(display.BytesPerRowSetting() == (BytesPerRow::IsValid(bytesPerRow) ? bytesPerRow : was),
                  "a width refused changes nothing");
            break;
        }
        case 19:
            display.SetDark(in.ConsumeBool());
            break;
        case 20: {
            // A reload with a mapped file (a few pages, to be cut) or data past 4 GiB.
            older.push_back(std::move(contents));
            const bool large = in.ConsumeBool();
            const int window = in.ConsumeIntegralInRange(0, 4);
            const size_t pad = large ? 0 : in.ConsumeIntegralInRange<size_t>(0, 3 * 4096);
            auto bytes = in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange<size_t>(0, 4096));
            bytes.resize(bytes.size() + pad);
            contents = std::make_unique<Contents>(large ? Contents::Kind::Large : Contents::Kind::Mapped,
                                                  std::move(bytes), window);
            display.Reload(contents->Data(), contents->Length(), CFileStatus{}, contents->Index());
            if (large) {
                display.SetPattern("");
                display.SetMode(in.ConsumeBool() ? DisplayMode::Raw : DisplayMode::Hex);
            }
            break;
        }
        default:
            cutAt = in.ConsumeIntegralInRange(0, 400);
            keep = in.ConsumeIntegralInRange<std::int64_t>(0, contents->Length());
            break;
        }
        CRecordingDeviceContext dc(cellWidth, cellHeight);
        if (cutAt >= 0 && contents->Mapped()) {
            CuttingDeviceContext cutting(dc, cutAt, [&] { contents->Cut(keep); });
            display.DrawWindow(cutting);
            cutAt = -1;
        } else {
            display.DrawWindow(dc);
        }
        CheckDisplay(display, *contents, cellWidth, cellHeight, dc);
    }
    return 0;
}
