// The panes beside a view take its light or dark colours: the change bar above
// it, the Find All list under it and the data inspector beside it.

#include "doc/KeloDoc.h"
#include "engine/ColourTable.h"
#include "res/CommandIds.h"
#include "support/Contrast.h"
#include "support/EventWaits.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/ChangeBar.h"
#include "view/DataInspectorPane.h"
#include "view/FindAllPane.h"
#include "view/KeloView.h"
#include "view/MatchingLinesModel.h"
#include "view/PaneColours.h"
#include "view/ViewGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>

#include <memory>
#include <string>

namespace {

Colour ColourOf(const QColor& c)
{
    return MakeColour(c.red(), c.green(), c.blue());
}

Colour Pixel(const QImage& image, int x, int y)
{
    return ColourOf(image.pixelColor(x, y));
}

// How many pixels of the image are exactly the colour.
int PixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// The colour pairs the panes draw text with, which the dark palette must
// keep apart: every group a user can see, the disabled one included.
struct TextOn {
    const char* what;
    QPalette::ColorGroup group;
    QPalette::ColorRole text;
    QPalette::ColorRole background;
};
constexpr TextOn kTextPairs[] = {
    {"label", QPalette::Active, QPalette::WindowText, QPalette::Window},
    {"label, inactive window", QPalette::Inactive, QPalette::WindowText, QPalette::Window},
    {"list", QPalette::Active, QPalette::Text, QPalette::Base},
    {"alternate row", QPalette::Active, QPalette::Text, QPalette::AlternateBase},
    {"button", QPalette::Active, QPalette::ButtonText, QPalette::Button},
    {"selected row", QPalette::Active, QPalette::HighlightedText, QPalette::Highlight},
    {"selected row, inactive window", QPalette::Inactive, QPalette::HighlightedText, QPalette::Highlight},
    {"tool tip", QPalette::Active, QPalette::ToolTipText, QPalette::ToolTipBase},
    {"greyed label", QPalette::Disabled, QPalette::WindowText, QPalette::Window},
    {"greyed list", QPalette::Disabled, QPalette::Text, QPalette::Base},
    {"greyed button", QPalette::Disabled, QPalette::ButtonText, QPalette::Button},
};

TEST(PaneColours, TheDarkPaletteIsTheDarkTablesAndKeepsTheLeastContrast)
{
    const QPalette dark = PaneColours::Palette(true);
    EXPECT_EQ(ColourOf(dark.color(QPalette::Window)), ColourTable::kDarkWindow);
    EXPECT_EQ(ColourOf(dark.color(QPalette::WindowText)), ColourTable::kDarkTableText);
    EXPECT_EQ(ColourOf(dark.color(QPalette::Text)), ColourTable::kDarkTableText);
    EXPECT_EQ(ColourOf(dark.color(QPalette::Base)), ColourTable::Entry(ColourPair::White, ColourSet::Dark));
    // A selected row is in the view's selection colour.
    EXPECT_EQ(ColourOf(dark.color(QPalette::Highlight)),
              ColourTable::Entry(ColourPair::FirstHighlight + 1, ColourSet::Dark));
    for (const TextOn& pair : kTextPairs) {
        const Colour text = ColourOf(dark.color(pair.group, pair.text));
        const Colour background = ColourOf(dark.color(pair.group, pair.background));
        EXPECT_GE(Contrast::Ratio(text, background), Contrast::kLeast) << pair.what;
        EXPECT_LT(Contrast::Luminance(background), Contrast::Luminance(text)) << pair.what;
    }
    const QPalette notice = PaneColours::NoticePalette(true);
    EXPECT_EQ(ColourOf(notice.color(QPalette::Window)), ColourTable::Entry(ColourPair::Header, ColourSet::Dark));
    EXPECT_GE(Contrast::Ratio(ColourOf(notice.color(QPalette::WindowText)), ColourOf(notice.color(QPalette::Window))),
              Contrast::kLeast);
    // The hits of a listed line: the table's colours for the other hits.
    for (const bool on : {false, true}) {
        const int set = on ? ColourSet::Dark : ColourSet::InColour;
        EXPECT_EQ(ColourOf(PaneColours::HitMark(on)), ColourTable::Entry(ColourPair::OtherHit, set)) << on;
        EXPECT_EQ(ColourOf(PaneColours::HitMarkText(on)), ColourTable::TextColour(set)) << on;
        EXPECT_GE(Contrast::Ratio(ColourOf(PaneColours::HitMarkText(on)), ColourOf(PaneColours::HitMark(on))),
                  Contrast::kLeast)
            << on;
    }
    // The light table is the system's own.
    EXPECT_EQ(PaneColours::Palette(false), QApplication::palette());
    EXPECT_EQ(PaneColours::NoticePalette(false).color(QPalette::Window),
              QApplication::palette().color(QPalette::ToolTipBase));
}

// A window as the program makes it: the view with its change bar, the Find
// All pane under it and the inspector beside it, following it.
class PaneColoursTest : public ::testing::Test {
protected:
    void Make(bool startDark)
    {
        defaults.m_bDark = startDark;
        std::string lines;
        for (int i = 0; i < 40; ++i)
            lines += i % 2 ? "plain line\n" : "a needle here and a needle there\n";
        auto loaded = std::make_unique<CKeloDoc>(feedback);
        EXPECT_TRUE(loaded->OnOpenDocument(dir.Write("lines.txt", lines)));
        group = std::make_unique<CViewGroup>(std::move(loaded));
        host = std::make_unique<QWidget>();
        view = new CKeloView(*group, defaults);
        findAll = new CFindAllPane;
        inspector = new CDataInspectorPane([this] { return view; });
        auto* layout = new QGridLayout(host.get());
        layout->addWidget(view, 0, 0);
        layout->addWidget(findAll, 1, 0);
        layout->addWidget(inspector, 0, 1, 2, 1);
        view->SetFindAllPane(findAll);
        host->resize(1000, 600);
        view->OnInitialUpdate();
        view->Display().SetMode(DisplayMode::Text);
        host->show();
        view->ShowDiskChange(CKeloDoc::DiskChange::Grew);
        view->Display().SetSearchOptions({true, false, false});
        view->Display().SetPattern("needle");
        view->OnCommand(cmd::ID_EDIT_FIND_ALL);
        EXPECT_TRUE(AwaitCondition([this] { return !findAll->Scanning() && findAll->Model().rowCount() == 20; }));
    }
    ~PaneColoursTest() override { host.reset(); }

    // What each pane paints where it shows no text, in the colours it should.
    void ExpectColours(bool dark) const
    {
        SCOPED_TRACE(dark ? "dark" : "light");
        const QPalette palette = PaneColours::Palette(dark);
        // The bar's background, between its text and its button.
        const CChangeBar& bar = view->ChangeBar();
        ASSERT_TRUE(bar.isVisible());
        const QImage barImage = const_cast<CChangeBar&>(bar).grab().toImage();
        const int between = bar.ReloadButton()->geometry().left() - 3;
        EXPECT_EQ(Pixel(barImage, between, barImage.height() / 2),
                  ColourOf(PaneColours::NoticePalette(dark).color(QPalette::Window)));
        EXPECT_EQ(bar.ReloadButton()->palette().color(QPalette::Button), palette.color(QPalette::Button));

        // The list's empty part, the pane's own background beside its count,
        // and the marks under the hits, none in the other table's colour.
        const QImage list = findAll->List().viewport()->grab().toImage();
        EXPECT_EQ(Pixel(list, list.width() - 2, list.height() - 2), ColourOf(palette.color(QPalette::Base)));
        const QImage pane = findAll->grab().toImage();
        EXPECT_EQ(Pixel(pane, pane.width() / 2, 1), ColourOf(palette.color(QPalette::Window)));
        EXPECT_GT(PixelsOf(list, PaneColours::HitMark(dark)), 100);
        EXPECT_EQ(PixelsOf(list, PaneColours::HitMark(!dark)), 0);

        // A row's value cell past its text.
        QTableWidget& table = inspector->Table();
        const QImage cells = table.viewport()->grab().toImage();
        const QRect row = table.visualItemRect(table.item(2, 1));
        EXPECT_EQ(Pixel(cells, row.right() - 2, row.center().y()), ColourOf(palette.color(QPalette::Base)));
        EXPECT_EQ(inspector->findChild<QLabel*>()->palette().color(QPalette::WindowText),
                  palette.color(QPalette::WindowText));
    }

    TempDir dir;
    CRecordingFeedback feedback;
    ViewDefaults defaults;
    std::unique_ptr<CViewGroup> group;
    std::unique_ptr<QWidget> host;
    CKeloView* view = nullptr;
    CFindAllPane* findAll = nullptr;
    CDataInspectorPane* inspector = nullptr;
};

// The switch turns every pane dark as the view turns, and light again; the
// inspector as soon as it looks at the view again.
TEST_F(PaneColoursTest, EveryPaneFollowsTheViewsSwitchBothWays)
{
    Make(false);
    inspector->Refresh();
    ExpectColours(false);
    for (const bool dark : {true, false, true}) {
        view->OnCommand(cmd::ID_VIEW_DARK);
        ASSERT_EQ(view->m_bDark, dark);
        inspector->Refresh();
        ExpectColours(dark);
    }
}

// A view that starts dark, as the kept setting makes it, has dark panes from
// the start, the list it runs included.
TEST_F(PaneColoursTest, AViewThatStartsDarkGivesDarkPanes)
{
    Make(true);
    inspector->Refresh();
    ExpectColours(true);
}

} // namespace
