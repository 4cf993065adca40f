#pragma once

#include "engine/BytesPerRow.h"
#include "engine/DisplayTypes.h"
#include "engine/HitCount.h"
#include "engine/LineFeedMemo.h"
#include "engine/LineLayout.h"
#include "engine/PaneText.h"
#include "engine/SearchPattern.h"
#include "engine/ShownHits.h"
#include "platform/FileStatus.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

class CDeviceContext;
class CLineFeedIndex;
class CPaintContext;
class CViewWindow;
class CWrappedRowMemo;

// Scroll actions shared by the scroll bars and the movement keys.
namespace ScrollCode {
constexpr int LineUp = 0;
constexpr int LineDown = 1;
constexpr int PageUp = 2;
constexpr int PageDown = 3;
constexpr int ThumbPosition = 4;
constexpr int ThumbTrack = 5;
constexpr int Top = 6;
constexpr int Bottom = 7;
constexpr int EndScroll = 8;
} // namespace ScrollCode

// How a search steps: its direction, whether case counts and whether the
// pattern is a regular expression (see CSearchPattern). Whether it matches
// UTF-8 characters follows the window's UTF-8 setting.
struct SearchOptions {
    bool forward = true;
    bool ignoreCase = true;
    bool regex = false;
};

// Everything one window shows of a document: the bytes (not owned), the mode,
// the position, selection, search hit, bookmarks and settings, and the layout
// rebuilt from them for every paint.
class CFileDisplay {
public:
    explicit CFileDisplay(CViewWindow* view);
    CFileDisplay(const CFileDisplay&) = delete;
    CFileDisplay& operator=(const CFileDisplay&) = delete;
    ~CFileDisplay();

    // The first hand-over of the bytes: stores them and detects the mode. The
    // index of their line feeds, when given, must be of the same bytes.
    void SetData(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                 const CLineFeedIndex* lineFeeds = nullptr);
    // The hand-over after the file was read again: keeps the mode.
    void Reload(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                const CLineFeedIndex* lineFeeds = nullptr);
    // The hand-over after the file grew: the bytes held before are the new
    // bytes' start, so the position, its line and the selection stay; with
    // toTheEnd the window then goes to the end of the data.
    void Extend(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                const CLineFeedIndex* lineFeeds, bool toTheEnd);
    // Whether the window's rows, as last built, reach the end of the data.
    [[nodiscard]] bool ShowsEnd() const;
    // Hex for binary data, else Wrap; with utf8, UTF-8 characters count as text.
    [[nodiscard]] static DisplayMode DetectMode(const unsigned char* data, std::int64_t length, bool utf8 = false);
    void SetMode(DisplayMode mode);
    void RebuildLayout();
    void DeleteLayout();

    // Paints the whole window in the device context's current font.
    void DrawWindow(CDeviceContext& dc);
    // Sizes and builds the rows a paint of the window would draw, without
    // drawing them: the text dump formats them itself.
    void LayOutWindow(CDeviceContext& dc);
    // Draws the printed page of the page rectangle in the device context's
    // current font: a header line, then the rows the window shows from its
    // top, laid out for the page. Without colour every background takes the
    // grey entry of its pair. The window's geometry and position are kept.
    void PrintPage(CDeviceContext& dc, const Rect& page, bool inColour);
    // The page's header line: path, size and modification time.
    [[nodiscard]] std::string PageHeader() const;
    void SetHideNulls(bool hide) { m_bHideNulls = hide; }
    // The bytes of a Raw or Hex row: one of BytesPerRow::kFixed, or
    // BytesPerRow::kFit for as many as the window has room for. Any other
    // figure is refused (false) and changes nothing.
    bool SetBytesPerRow(int bytesPerRow);
    [[nodiscard]] int BytesPerRowSetting() const { return m_nBytesPerRow; }
    // Text and Wrap mode count and draw UTF-8 characters; the rows of long
    // lines are counted again.
    void SetUtf8(bool on);
    [[nodiscard]] bool Utf8() const { return m_bUtf8; }
    // The window takes the dark table, its text the light colour; a printed
    // page keeps the light table.
    void SetDark(bool on) { m_bDark = on; }
    [[nodiscard]] bool Dark() const { return m_bDark; }
    void UpdateScrollBars();
    // The page of the vertical scroll bar: the rows that show data.
    [[nodiscard]] int VerticalPage() const;
    void VScroll(int code, std::int64_t thumbPosition);
    void HScroll(int code, std::int64_t thumbPosition);
    void ShiftBy(std::int64_t count);

    // A selection exists while both its ends are offsets; it covers the bytes
    // between them, both included.
    [[nodiscard]] bool HasSelection() const { return m_nSelAnchor >= 0 && m_nSelEnd >= 0; }
    // The first selected byte, or without a selection the top row's first byte.
    [[nodiscard]] std::int64_t SelectionOrTopStart() const;
    void ClearSelection();
    // A press: a new selection of the byte under the point, or none.
    void BeginSelection(int x, int y);
    // A drag: the free end follows the point while it is over a byte.
    void DragSelection(int x, int y);
    // Moves the selection's free end by bytes, or by characters where the
    // window draws them, within the data. Without a selection the first step
    // only starts one on the top row's first byte. The window then scrolls
    // so that the free end is on view.
    void ExtendSelection(int delta);
    // The same by rows of the mode: onto the byte as far into the row that
    // many rows on as the end lies into its own (in Text and Wrap mode the one
    // drawn in the same cell column), or that row's last byte.
    void ExtendSelectionByRows(std::int64_t rows);
    // The same by pages of as many rows as Page Down scrolls.
    void ExtendSelectionByPages(std::int64_t pages);
    // Selects every byte, the window staying where it is; nothing in no data.
    void SelectAll();
    // The number of bytes SelectedText gives, without copying them.
    [[nodiscard]] std::int64_t SelectionLength() const;
    // The selected bytes that lie inside the data, NUL bytes included.
    [[nodiscard]] std::string SelectedText() const;
    // Puts the selected bytes on the clipboard, unchanged.
    void CopySelection();
    // Puts them there as hexadecimal text (see ToHexText).
    void CopySelectionAsHex();
    // Describes the cell under a point of the window; false outside it.
    [[nodiscard]] bool GetCellInfo(int x, int y, Rect& cell, std::string& text) const;
    // The text of status-bar indicator pane 1, 2 or 3 (see MakePaneTexts).
    [[nodiscard]] std::string GetPaneText(int pane) const;
    // What the panes are made from, as the window stands.
    [[nodiscard]] PaneFacts Facts() const;

    [[nodiscard]] std::string GetPattern() const { return m_strFind; }
    // A new pattern: the next search starts from the window's top.
    void SetPattern(const std::string& text);
    [[nodiscard]] SearchOptions GetSearchOptions() const { return {m_bFindForward, m_bIgnoreCase, m_bRegex}; }
    // The pattern and the last hit stay: the next step goes on from the hit.
    void SetSearchOptions(const SearchOptions& options);
    // The pattern compiled for the options, or why it does not compile (a
    // search then finds nothing).
    [[nodiscard]] const std::variant<CSearchPattern, PatternError>& CompiledPattern() const;
    void SetSearchForward(bool forward) { m_bFindForward = forward; }
    // A long scan goes in stretches of this many candidates.
    static constexpr std::int64_t kSearchStretch = 32 << 20;
    // Told between the stretches of a long scan how many of its candidates
    // are done; it may throw to give the scan up, which changes nothing.
    using Busy = std::function<void(std::int64_t done, std::int64_t total)>;
    // One step from the last hit (or the top) in the options' direction,
    // without wrapping round; on a hit the window shows it at the top. The
    // candidates lie after the start going forwards, beyond the last hit's
    // end for a regular expression, and before it going backwards. False
    // when nothing further matches: nothing moves then. `busy` is called
    // between the stretches of a long scan, each of `stretch` candidates.
    bool Search(const Busy& busy = {}, std::int64_t stretch = kSearchStretch);
    // The hit becomes the current one and the window shows it at the top, as
    // a step that found it leaves it.
    void ShowHit(const SearchHit& hit);

    // The pattern every hit of which the window draws and counts: the one set,
    // once it compiles; none without one.
    [[nodiscard]] const CSearchPattern* ShownPattern() const;
    // Counts the hits of the pattern in the data on over at least `budget`
    // more bytes; true when nothing is left to count: every hit is counted,
    // there is no pattern, or the pattern gave up somewhere.
    bool CountHits(std::int64_t budget);
    // Whether hits are left to count.
    [[nodiscard]] bool CountingHits() const;
    // Whether the current hit meets the rows of the last build.
    [[nodiscard]] bool HitOnView() const;
    // The current hit's number among all the hits (0 while the count has not
    // passed it or there is none), the hits counted so far, and whether that
    // is all of them.
    struct HitTally {
        std::int64_t number = 0;
        std::int64_t counted = 0;
        bool complete = false;
        friend bool operator==(const HitTally&, const HitTally&) = default;
    };
    [[nodiscard]] HitTally Tally() const;

    // Called with each stretch of bytes a long pass has read and left behind,
    // so that the owner of mapped bytes can give their pages back.
    using GiveBackPages = std::function<void(std::int64_t from, std::int64_t to)>;
    void SetGiveBack(GiveBackPages giveBack);
    // Where a step needs lines the index has not counted yet: awaits them, or
    // throws to give the step up (see CLineFeedMemo::Await). The top before a
    // step given up is put back with RestoreTop.
    void SetAwaitLines(CLineFeedMemo::Await await);
    void RestoreTop(const DisplayPosition& top);

    // The window's top to the offset, kept inside the data. Its line number is
    // counted on from the old top's, as the layouts count it when they move;
    // the shift stays. The next build takes the top on to the start of its row.
    void SetTop(std::int64_t offset);

    // The line number of the window's top at the last paint.
    [[nodiscard]] std::int64_t GetTopLine() const;
    // To row n (Raw, Hex) or to the start of line n (Text, Wrap), within the
    // largest top.
    void GotoLine(std::int64_t n);
    // The first byte of the top data row: where a relative offset counts from.
    [[nodiscard]] std::int64_t TopRowFirstByte() const;
    // Puts the row that holds the byte at the top (within the largest top)
    // with no sideways shift, and selects the byte.
    void GotoOffset(std::int64_t offset);

    [[nodiscard]] bool HasBookmarks() const { return !m_bookmarks.empty(); }
    // Sets or removes a bookmark on the top row's first byte.
    void ToggleBookmark();
    // To the first bookmark after the top row, or round to the first one.
    void NextBookmark();
    // To the last bookmark before the top row, or round to the last one.
    void PreviousBookmark();
    void ClearBookmarks();

    // The tab size as set, which may lie outside the sizes the layouts use.
    [[nodiscard]] int TabSize() const { return m_nTabSize; }
    // Rows built already are built again with the new size.
    void SetTabSize(int size);
    // The tab size as the layouts use it.
    [[nodiscard]] int EffectiveTabSize() const;

    std::unique_ptr<CLineLayout> m_pLayout;
    CViewWindow* m_pView;
    CFileStatus m_status;
    // One cell and one row until the first paint measures the window, so that
    // a layout built before it is valid.
    int m_nVisibleCols = 1;
    int m_nVisibleRows = 1;
    int m_nCharWidth = 1;
    int m_nCharHeight = 1;
    const unsigned char* m_pData = nullptr;
    std::int64_t m_nLength = 0;
    DisplayMode m_nMode = DisplayMode::Raw;
    std::string m_strFind;
    std::int64_t m_nFoundOffset = 0;
    std::int64_t m_nFoundLength = 0;
    std::int64_t m_nSelAnchor = -1;
    std::int64_t m_nSelEnd = -1;
    BookmarkSet m_bookmarks;
    DisplayPosition m_pos;

private:
    void StoreData(const unsigned char* data, std::int64_t length, const CFileStatus& status,
                   const CLineFeedIndex* lineFeeds);
    void FillRightOfRows(CPaintContext& pc) const;
    void KeepPositionInsideData();
    void DropSelectionBeyondTheEnd();
    // Text and Wrap mode drawing UTF-8: a selection takes whole characters.
    [[nodiscard]] bool SelectsWholeCharacters() const;
    // The selected bytes as the window highlights them; empty without a selection.
    [[nodiscard]] HighlightRange SelectionRange() const;
    // Moves both ends out to whole characters where the window draws them.
    void KeepSelectionOnWholeCharacters();
    // A key that extends no selection starts one on the top row's first
    // byte instead: true when it did.
    bool StartSelectionAtTop();
    // Scrolls the fewest rows that bring the free end's row into the rows the
    // window shows whole, and sideways the least that brings its cells in.
    void KeepSelectionEndOnView();
    // Builds the layout again until the top settles, as a paint does.
    void SettleLayout();
    // The paint context of a pass: the cell of "0", opaque backgrounds on the
    // window colour (the dark table's own for the dark set), the set's text
    // colour, gaps filled.
    void PreparePaint(CPaintContext& pc, const Rect& clip, int colourSet) const;
    // The colour around and beside the rows: the view's, or the dark table's.
    [[nodiscard]] Colour WindowColour(int colourSet) const;
    // Sizes the window in cells and builds its rows for a paint.
    void LayOut(CPaintContext& pc);
    // The offset the top row was built from at the last paint.
    [[nodiscard]] std::int64_t TopOffset() const;
    void MoveToBookmark(std::int64_t offset);
    // The hit of a step from `start`, the first candidate going forwards
    // being `first`.
    [[nodiscard]] SearchHit FindFrom(std::int64_t start, std::int64_t first, const Busy& busy,
                                     std::int64_t stretch) const;
    void GiveBack(std::int64_t from, std::int64_t to) const
    {
        if (m_giveBack)
            m_giveBack(from, std::min(to, m_nLength));
    }
    void EnsureLayout();
    void Invalidate();
    // The lines of the data, counted the first time a layout of lines needs
    // them: the width of its line-number column depends on the last one.
    [[nodiscard]] std::int64_t LineCount();

    bool m_bFindForward = true;
    bool m_bIgnoreCase = true;
    bool m_bRegex = false;
    // Compiled at the first step after the pattern or its options changed.
    mutable std::optional<std::variant<CSearchPattern, PatternError>> m_compiled;
    // Both start again with the pattern, its options and the data.
    CShownHits m_shownHits;
    CHitCount m_hitCount;
    bool m_bCountGivenUp = false;
    // The number of the hit at an offset, once known: a paint asks for it
    // each time, and each count would scan from the checkpoint before it.
    struct Numbered {
        std::int64_t offset = -1;
        std::int64_t number = 0;
    };
    mutable Numbered m_numbered;
    // A new pattern or new options: the hits are others.
    void ForgetCompiled();
    int m_nTabSize = 8;
    int m_nBytesPerRow = BytesPerRow::kFit;
    bool m_bHideNulls = false;
    bool m_bUtf8 = false;
    bool m_bDark = false;

    // Of the current data.
    std::unique_ptr<CLineFeedMemo> m_pMemo;
    std::unique_ptr<CWrappedRowMemo> m_pRowMemo;
    std::int64_t m_nLineCount = -1; // -1 until counted
    GiveBackPages m_giveBack;
    CLineFeedMemo::Await m_awaitLines;
};
