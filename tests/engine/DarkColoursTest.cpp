#include "engine/ColourTable.h"
#include "engine/FileDisplay.h"
#include "platform/ClippedDeviceContext.h"
#include "platform/TextGridDeviceContext.h"
#include "support/Contrast.h"
#include "support/FakeViewWindow.h"
#include "support/RecordingDeviceContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

namespace {

using Contrast::Luminance;
constexpr double kLeastContrast = Contrast::kLeast;

double ContrastRatio(Colour a, Colour b)
{
    return Contrast::Ratio(a, b);
}

TEST(DarkColours, TheContrastFormulaGivesItsKnownValues)
{
    EXPECT_NEAR(ContrastRatio(0x000000, 0xFFFFFF), 21.0, 1e-9);
    EXPECT_NEAR(ContrastRatio(0x777777, 0x777777), 1.0, 1e-9);
    // Grey #777777 on white is the well-known near miss: 4.48, just under.
    EXPECT_NEAR(ContrastRatio(0x777777, 0xFFFFFF), 4.48, 0.005);
    EXPECT_LT(ContrastRatio(0x777777, 0xFFFFFF), kLeastContrast);
    // Pure green counts far more than pure blue.
    EXPECT_GT(ContrastRatio(0x00FF00, 0x000000), ContrastRatio(0xFF0000, 0x000000));
}

// Every background the light text is drawn on keeps 4.5:1 with it: each
// pair's entry, the highlights' included, and the window around the rows.
TEST(DarkColours, LightTextKeepsTheLeastContrastOnEveryDarkBackground)
{
    const Colour text = ColourTable::TextColour(ColourSet::Dark);
    EXPECT_EQ(text, ColourTable::kDarkTableText);
    for (int pair = 0; pair < ColourTable::kPairs; ++pair) {
        const Colour background = ColourTable::Entry(pair, ColourSet::Dark);
        EXPECT_EQ(background, ColourTable::DarkValues()[static_cast<size_t>(pair)]);
        EXPECT_GE(ContrastRatio(text, background), kLeastContrast) << "pair " << pair;
        // Dark means darker than the text: light text on a light entry could
        // pass the ratio the wrong way round.
        EXPECT_LT(Luminance(background), Luminance(text)) << "pair " << pair;
    }
    EXPECT_GE(ContrastRatio(text, ColourTable::kDarkWindow), kLeastContrast);
    EXPECT_LT(Luminance(ColourTable::kDarkWindow), Luminance(text));
    // The light sets keep black text.
    EXPECT_EQ(ColourTable::TextColour(ColourSet::InColour), 0x000000u);
    EXPECT_EQ(ColourTable::TextColour(ColourSet::Grey), 0x000000u);
}

// The roles stay told apart: no two used pairs share a colour, and the window
// differs from every one of them.
TEST(DarkColours, EveryUsedPairHasItsOwnColour)
{
    std::set<Colour> seen{ColourTable::kDarkWindow};
    for (int pair = ColourPair::Header; pair < ColourTable::kPairs; ++pair)
        EXPECT_TRUE(seen.insert(ColourTable::Entry(pair, ColourSet::Dark)).second) << "pair " << pair;
    EXPECT_EQ(ColourTable::Entry(-3, ColourSet::Dark), ColourTable::Entry(0, ColourSet::Dark));
    EXPECT_EQ(ColourTable::Entry(40, ColourSet::Dark), ColourTable::Entry(ColourPair::OtherHit, ColourSet::Dark));
}

TEST(DarkColours, AClippedDeviceContextPassesTheTextColourOn)
{
    CRecordingDeviceContext target(6, 10);
    CClippedDeviceContext clipped(target, Rect{0, 0, 60, 50}, Size{6, 10});
    clipped.SetTextColor(0x2468AC);
    const unsigned char text[] = "ab";
    clipped.TextOut(0, 0, text, 2);
    clipped.DrawCharacter(12, 0, U'\u00e9', 1);
    ASSERT_EQ(target.CallsOf(CRecordingDeviceContext::Kind::Text).size(), 1u);
    EXPECT_EQ(target.CallsOf(CRecordingDeviceContext::Kind::Text)[0].foreground, 0x2468ACu);
    ASSERT_EQ(target.CallsOf(CRecordingDeviceContext::Kind::Character).size(), 1u);
    EXPECT_EQ(target.CallsOf(CRecordingDeviceContext::Kind::Character)[0].foreground, 0x2468ACu);
}

// The text grid keeps the text colour of what was drawn last on each cell.
TEST(DarkColours, TheTextGridKeepsEachCellsTextColour)
{
    CTextGridDeviceContext grid(6, 1);
    const unsigned char text[] = "abcd";
    grid.SetTextColor(0x111111);
    grid.TextOut(0, 0, text, 4);
    grid.SetTextColor(0x222222);
    grid.TextOut(2, 0, text, 1);
    grid.DrawCharacter(3, 0, U'\u65e5', 2);
    const Colour expected[] = {0x111111, 0x111111, 0x222222, 0x222222, 0x222222, 0x000000};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(grid.TextColourAt(c, 0), expected[c]) << "cell " << c;
    grid.Clear(0xFFFFFF);
    EXPECT_EQ(grid.TextColourAt(0, 0), 0x000000u);
}

// A window of 80 x 25 cells over twelve lines with a current hit, other hits
// of the pattern, a selection and a bookmark: every role of the mode on view.
class DarkWindowTest : public ::testing::Test {
protected:
    DarkWindowTest() : display(&window)
    {
        for (int i = 0; i < 12; ++i)
            data += "line " + std::to_string(i) + (i % 3 == 0 ? " a needle in the caf\xc3\xa9\n" : " hay hay hay\n");
        status.m_szFullName = "/data/lines.txt";
        status.m_size = static_cast<std::int64_t>(data.size());
    }

    void Show(DisplayMode mode, bool dark)
    {
        display.SetUtf8(mode == DisplayMode::Text || mode == DisplayMode::Wrap);
        display.SetData(reinterpret_cast<const unsigned char*>(data.data()), static_cast<std::int64_t>(data.size()),
                        status);
        display.SetMode(mode);
        display.SetDark(dark);
        display.SetPattern("needle");
        const auto needle = static_cast<std::int64_t>(data.find("needle"));
        display.m_nFoundOffset = static_cast<std::int64_t>(data.find("needle", static_cast<size_t>(needle) + 1));
        display.m_nFoundLength = 6;
        display.m_nSelAnchor = 30;
        display.m_nSelEnd = 40;
        display.m_bookmarks = {0};
    }

    // The dark pair whose entry the colour is (the first of the unused ones
    // that share the base colour), kWindow for the window's, -1 for none.
    static constexpr int kWindow = 100;
    static int DarkPairOf(Colour colour)
    {
        if (colour == ColourTable::kDarkWindow)
            return kWindow;
        for (int p = ColourPair::White; p < ColourTable::kPairs; ++p)
            if (ColourTable::Entry(p, ColourSet::Dark) == colour)
                return p;
        return -1;
    }
    static int LightPairOf(Colour colour)
    {
        if (colour == CFakeViewWindow().WindowColour())
            return kWindow;
        for (int p = ColourPair::White; p < ColourTable::kPairs; ++p)
            if (ColourTable::Entry(p, ColourSet::InColour) == colour)
                return p;
        return -1;
    }

    CFakeViewWindow window;
    CFileDisplay display;
    CFileStatus status;
    std::string data;
};

// In every mode, with Dark Colours on, every cell's background is a dark
// entry and every character on it light; off, the light table and black. The
// mode's roles all show, so the check covers each of them.
TEST_F(DarkWindowTest, EveryCellOfEveryModeTakesTheTableOfTheSwitch)
{
    const struct {
        DisplayMode mode;
        std::set<int> roles;
    } cases[] = {
        {DisplayMode::Raw, {ColourPair::Header, ColourPair::Gutter, ColourPair::CharBlock, ColourPair::Bookmark}},
        {DisplayMode::Hex, {ColourPair::Header, ColourPair::CharBlock, ColourPair::HexBlock, ColourPair::Bookmark}},
        {DisplayMode::Text, {ColourPair::Header, ColourPair::Gutter, ColourPair::Bookmark}},
        {DisplayMode::Wrap, {ColourPair::Header, ColourPair::Gutter, ColourPair::WrapLine, ColourPair::Bookmark}},
    };
    const std::set<int> highlights = {ColourPair::FirstHighlight + kSearchHitSlot,
                                      ColourPair::FirstHighlight + kSelectionSlot, ColourPair::OtherHit};
    for (const auto& c : cases) {
        for (const bool dark : {true, false}) {
            const std::string what = "mode " + std::to_string(static_cast<int>(c.mode)) + (dark ? ", dark" : ", light");
            Show(c.mode, dark);
            const Colour text = dark ? ColourTable::kDarkTableText : ColourTable::kLightTableText;

            CTextGridDeviceContext grid(window.client.right, window.client.bottom);
            display.DrawWindow(grid);
            std::set<int> shown;
            for (int r = 0; r < grid.Rows(); ++r) {
                for (int x = 0; x < grid.Columns(); ++x) {
                    const int pair = dark ? DarkPairOf(grid.ColourAt(x, r)) : LightPairOf(grid.ColourAt(x, r));
                    ASSERT_NE(pair, -1) << what << ", cell " << x << "," << r;
                    shown.insert(pair);
                    if (grid.ByteAt(x, r) != ' ') {
                        ASSERT_EQ(grid.TextColourAt(x, r), text) << what << ", cell " << x << "," << r;
                    }
                }
            }
            for (const int role : c.roles)
                EXPECT_TRUE(shown.count(role)) << what << ": pair " << role << " on view";
            for (const int role : highlights)
                EXPECT_TRUE(shown.count(role)) << what << ": highlight " << role << " on view";

            // Every run of text and every UTF-8 character is drawn in the
            // text colour of the table.
            CRecordingDeviceContext recording;
            display.DrawWindow(recording);
            int characters = 0;
            for (const auto& call : recording.calls) {
                if (call.kind != CRecordingDeviceContext::Kind::Text &&
                    call.kind != CRecordingDeviceContext::Kind::Character)
                    continue;
                ASSERT_EQ(call.foreground, text) << what << ": " << call.text;
                characters += call.kind == CRecordingDeviceContext::Kind::Character;
            }
            if (display.Utf8()) {
                EXPECT_GT(characters, 0) << what << ": the UTF-8 letters are drawn as characters";
            }
        }
    }
}

// A printed page, in colour or grey, keeps the light table and black text
// with the window dark; the window is dark again after it.
TEST_F(DarkWindowTest, APrintedPageStaysLightWithTheWindowDark)
{
    for (const DisplayMode mode : {DisplayMode::Raw, DisplayMode::Hex, DisplayMode::Text, DisplayMode::Wrap}) {
        Show(mode, true);
        for (const bool inColour : {true, false}) {
            const std::string what =
                "mode " + std::to_string(static_cast<int>(mode)) + (inColour ? ", in colour" : ", grey");
            const int set = inColour ? ColourSet::InColour : ColourSet::Grey;
            std::set<Colour> light{window.WindowColour()};
            for (int p = 0; p < ColourTable::kPairs; ++p)
                light.insert(ColourTable::Entry(p, set));

            // One device unit per cell: the rows start a hundred rows down.
            CTextGridDeviceContext page(120, 140);
            display.PrintPage(page, Rect{0, 0, 119, 139}, inColour);
            int printed = 0;
            for (int r = 0; r < page.Rows(); ++r) {
                for (int x = 0; x < page.Columns(); ++x) {
                    ASSERT_TRUE(light.count(page.ColourAt(x, r))) << what << ", cell " << x << "," << r;
                    if (page.ByteAt(x, r) != ' ') {
                        ASSERT_EQ(page.TextColourAt(x, r), 0x000000u) << what << ", cell " << x << "," << r;
                        ++printed;
                    }
                }
            }
            EXPECT_GT(printed, 100) << what << ": the page holds the header and rows";

            CRecordingDeviceContext recorded(6, 10);
            display.PrintPage(recorded, Rect{0, 0, 599, 799}, inColour);
            for (const auto& call : recorded.CallsOf(CRecordingDeviceContext::Kind::Character))
                EXPECT_EQ(call.foreground, 0x000000u) << what;

            CTextGridDeviceContext screen(window.client.right, window.client.bottom);
            display.DrawWindow(screen);
            EXPECT_EQ(screen.ColourAt(0, 0), ColourTable::Entry(ColourPair::Header, ColourSet::Dark)) << what;
            EXPECT_EQ(screen.TextColourAt(0, 0), ColourTable::kDarkTableText) << what;
        }
    }
}

} // namespace
