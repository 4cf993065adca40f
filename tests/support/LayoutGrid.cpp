/*
 * Lays bytes out and paints them onto a character grid, so that a test can compare text and
 * colours cell by cell. Build makes a layout and sets it up before building its rows; Render then
 * paints that layout and reads every cell back into a Screen. The colours are stored as pair
 * numbers found by PairOf.
 */
#include "support/LayoutGrid.h"

#include "engine/ColourTable.h"
#include "engine/LayoutFactory.h"
#include "engine/PaintContext.h"
#include "platform/TextGridDeviceContext.h"

namespace grid {

std::unique_ptr<CLineLayout> MakeLayout(DisplayMode mode, const std::string& data, int bytesPerRow)
{
    // The layout gets a pointer into the string's own buffer.
    return ::MakeLayout(mode, reinterpret_cast<const unsigned char*>(data.data()),
                        static_cast<std::int64_t>(data.size()), bytesPerRow);
}

std::string Counting(int n)
{
    std::string s;
    for (int i = 0; i < n; ++i)
        s.push_back(static_cast<char>('A' + i % 26));
    return s;
}

std::unique_ptr<CLineLayout> Build(const std::string& data, const LayoutSetup& setup, DisplayPosition& pos)
{
    auto layout = MakeLayout(setup.mode, data, setup.bytesPerRow);
    layout->SetTabSize(setup.tabSize);
    layout->SetGeometry(setup.cols, setup.rows, 1, 1);
    layout->m_chNull = setup.hideNulls ? 0x20 : 0x00;
    layout->m_bUtf8 = setup.utf8;
    layout->Build(pos);
    return layout;
}

int PairOf(Colour colour)
{
    // The search starts at 2, so a colour found only in pair 0 or 1 gives -1. If several pairs
    // share the colour, the lowest number is returned.
    for (int p = 2; p < ColourTable::kPairs; ++p)
        if (ColourTable::Entry(p, 0) == colour)
            return p;
    return -1;
}

// The cells must lie within the screen; with n = 0 the answer is true.
bool Screen::AllPair(int r, int from, int n, int pair) const
{
    for (int c = from; c < from + n; ++c)
        if (pairs[r][c] != pair)
            return false;
    return true;
}

std::string Screen::Trimmed(int r) const
{
    std::string s = text[r];
    // A row of nothing but spaces becomes empty; leading spaces stay.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

Screen Render(CLineLayout& layout, int cols, int rows)
{
    CTextGridDeviceContext dc(cols, rows);
    dc.Clear(kWindowColour);
    CPaintContext pc(dc);
    pc.clip = Rect{0, 0, cols, rows};
    // With cells of one by one, paint coordinates are the grid's columns and rows, matching the
    // clip above.
    pc.charWidth = 1;
    pc.rowHeight = 1;
    dc.SetBkOpaque(true);
    pc.colour = kWindowColour;
    dc.SetBkColor(kWindowColour);
    pc.spaces.assign(static_cast<size_t>(cols), ' ');
    layout.Paint(pc);

    Screen screen;
    for (int r = 0; r < rows; ++r) {
        std::string line;
        std::vector<int> pairs;
        for (int c = 0; c < cols; ++c) {
            line.push_back(static_cast<char>(dc.ByteAt(c, r)));
            pairs.push_back(PairOf(dc.ColourAt(c, r)));
        }
        screen.text.push_back(line);
        screen.pairs.push_back(pairs);
        screen.shown.push_back(dc.RowText(r));
    }
    return screen;
}

} // namespace grid
