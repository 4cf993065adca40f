// Fuzzes a file display the way a window drives it: file bytes, a window size
// and a cell size, then any sequence of the operations a user can cause. After
// each step the window is painted and its invariants are checked; a failed
// check aborts, so the fuzzer keeps the input.

#include "engine/FileDisplay.h"
#include "engine/LineStepping.h"
#include "platform/LineFeedIndex.h"
#include "platform/ViewWindow.h"
#include "support/RecordingDeviceContext.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <memory>
#include <vector>

#include <fuzzer/FuzzedDataProvider.h>

namespace {

class FuzzWindow final : public CViewWindow {
public:
    [[nodiscard]] Rect ClientRect() const override { return client; }
    void InvalidateAll() override {}
    void SetScrollBar(ScrollBarKind, const ScrollBarState&) override {}
    [[nodiscard]] Colour WindowColour() const override { return 0xFFFFFF; }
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

// The data a display is handed, with the index a document would count.
struct Contents {
    std::vector<unsigned char> bytes;
    std::unique_ptr<CLineFeedIndex> index = std::make_unique<CLineFeedIndex>();
    void Set(std::vector<unsigned char> b)
    {
        bytes = std::move(b);
        index = std::make_unique<CLineFeedIndex>();
        index->Append(bytes.data(), static_cast<std::int64_t>(bytes.size()));
    }
    [[nodiscard]] const unsigned char* Data() const { return bytes.empty() ? nullptr : bytes.data(); }
    [[nodiscard]] std::int64_t Length() const { return static_cast<std::int64_t>(bytes.size()); }
};

void CheckDisplay(CFileDisplay& display, const Contents& contents, int cellWidth, int cellHeight,
                  const CRecordingDeviceContext& dc)
{
    const DisplayPosition& pos = display.m_pos;
    const std::int64_t length = display.m_nLength;
    Check(pos.nOffset >= 0 && pos.nOffset <= length, "the top lies inside the data");
    Check(pos.nShift >= 0, "the shift is not negative");
    const std::int64_t lines =
        static_cast<std::int64_t>(std::count(contents.bytes.begin(), contents.bytes.begin() + pos.nOffset, '\n'));
    Check(pos.nLine == 1 + lines, "the line number counts the line feeds before the top");
    const Rect client = display.m_pView->ClientRect();
    for (const auto& call : dc.calls) {
        if (call.kind != CRecordingDeviceContext::Kind::Text)
            continue;
        Check(call.y % std::max(cellHeight, 1) == 0 || call.y == 0, "text sits on a row");
        Check(call.x >= 0 && call.x < std::max(client.right, 1) + 10 * cellWidth + 10000, "text starts on the row");
    }
    const CLineLayout& layout = *display.m_pLayout;
    for (const auto& row : layout.m_rows) {
        Check(row->count >= 0, "rows hold no negative count");
        if (row->count > 0)
            Check(row->offset >= 0 && std::int64_t{row->offset} + row->count <= length, "rows lie inside the data");
    }
    for (int y = 0; y < client.bottom; y += std::max(cellHeight, 1) * 3 + 1)
        for (int x = 0; x < client.right; x += std::max(cellWidth, 1) * 5 + 1)
            if (const auto hit = layout.HitTest(x, y))
                Check(*hit >= 0 && *hit < length, "a hit lies inside the data");
    if (display.HasSelection()) {
        const std::string selected = display.SelectedText();
        Check(selected.size() <= static_cast<size_t>(length), "the selection lies inside the data");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* input, size_t size)
{
    FuzzedDataProvider in(input, size);
    Contents contents;
    contents.Set(in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange<size_t>(0, 4096)));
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
    display.SetData(contents.Data(), contents.Length(), CFileStatus{}, contents.index.get());
    std::vector<Contents> older; // data a display was handed before stays alive, as a document's would not need to

    for (int step = 0; step < 64 && in.remaining_bytes() > 0; ++step) {
        switch (in.ConsumeIntegralInRange(0, 17)) {
        case 0:
            display.SetMode(static_cast<DisplayMode>(in.ConsumeIntegralInRange(1, 4)));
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
            display.SetPattern(in.ConsumeRandomLengthString(12));
            break;
        case 5: {
            const bool forward = in.ConsumeBool();
            const bool ignoreCase = in.ConsumeBool();
            display.SetSearchOptions({forward, ignoreCase});
            (void)display.Search();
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
            display.CopySelection();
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
            contents = Contents();
            contents.Set(in.ConsumeBytes<unsigned char>(in.ConsumeIntegralInRange<size_t>(0, 4096)));
            display.Reload(contents.Data(), contents.Length(), CFileStatus{}, contents.index.get());
            break;
        }
        case 16: {
            CRecordingDeviceContext page(in.ConsumeIntegralInRange(1, 40), in.ConsumeIntegralInRange(1, 60));
            display.PrintPage(page, Rect{0, 0, in.ConsumeIntegralInRange(0, 5000), in.ConsumeIntegralInRange(0, 7000)},
                              in.ConsumeBool());
            break;
        }
        default:
            window.client = bound(Rect{0, 0, in.ConsumeIntegralInRange(0, 1200), in.ConsumeIntegralInRange(0, 900)});
            break;
        }
        CRecordingDeviceContext dc(cellWidth, cellHeight);
        display.DrawWindow(dc);
        CheckDisplay(display, contents, cellWidth, cellHeight, dc);
    }
    return 0;
}
