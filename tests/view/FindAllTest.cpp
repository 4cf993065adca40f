#include "doc/KeloDoc.h"
#include "platform/GlyphTable.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "support/EventWaits.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/FindAllPane.h"
#include "view/KeloView.h"
#include "view/MatchingLinesModel.h"
#include "view/ViewGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Column = CMatchingLinesModel::Column;

// A view on a file with the pane under it, as a window holds them.
class FindAllTest : public ::testing::Test {
protected:
    CKeloView& Open(const std::string& bytes, DisplayMode mode = DisplayMode::Text)
    {
        host.reset(); // the old view leaves its group first
        path = dir.Write("file", bytes);
        auto loaded = std::make_unique<CKeloDoc>(feedback);
        EXPECT_TRUE(loaded->OnOpenDocument(path));
        group = std::make_unique<CViewGroup>(std::move(loaded));
        host = std::make_unique<QWidget>();
        view = new CKeloView(*group, defaults);
        pane = new CFindAllPane;
        auto* layout = new QVBoxLayout(host.get());
        layout->addWidget(view);
        layout->addWidget(pane);
        view->SetFindAllPane(pane);
        host->resize(640, 480);
        view->OnInitialUpdate();
        view->Display().SetMode(mode);
        host->show();
        return *view;
    }
    // Runs Find All for the pattern and waits for the list to be whole.
    void FindAll(const std::string& pattern, SearchOptions options = {true, false, false})
    {
        view->Display().SetSearchOptions(options);
        view->Display().SetPattern(pattern);
        view->OnCommand(cmd::ID_EDIT_FIND_ALL);
        EXPECT_TRUE(AwaitCondition([this] { return !pane->Scanning(); }));
    }
    [[nodiscard]] CMatchingLinesModel& Model() const { return pane->Model(); }
    [[nodiscard]] std::string Cell(int row, int column) const
    {
        return Model().index(row, column).data().toString().toStdString();
    }
    [[nodiscard]] QList<QPoint> Marks(int row) const
    {
        return Model().index(row, Column::TextColumn).data(CMatchingLinesModel::kMarksRole).value<QList<QPoint>>();
    }

    TempDir dir;
    CRecordingFeedback feedback;
    ViewDefaults defaults;
    std::string path;
    std::unique_ptr<CViewGroup> group;
    std::unique_ptr<QWidget> host; // holds the view and the pane
    CKeloView* view = nullptr;
    CFindAllPane* pane = nullptr;
};

std::string Utf8Of(const QString& s)
{
    return s.toStdString();
}

const std::string kLines = "one needle\n"         // 1, at 0
                           "nothing here\n"       // 2, at 11
                           "\tneedle\x01needle\n" // 3, at 24
                           "\n"                   // 4, at 39
                           "last needle";         // 5, at 40, no line feed

TEST_F(FindAllTest, TheCommandListsEveryLineWithAHitByModeWithItsTextAndHits)
{
    const struct {
        DisplayMode mode;
        std::vector<std::string> where;
    } cases[] = {
        {DisplayMode::Text, {"1", "3", "5"}},
        {DisplayMode::Wrap, {"1", "3", "5"}},
        {DisplayMode::Hex, {"0x4", "0x19", "0x2d"}},
        {DisplayMode::Raw, {"0x4", "0x19", "0x2d"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        Open(kLines, c.mode);
        ASSERT_TRUE(pane->isHidden());
        FindAll("needle");
        EXPECT_TRUE(pane->isVisible());
        ASSERT_EQ(Model().rowCount(), 3);
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(Cell(row, Column::WhereColumn), c.where[static_cast<size_t>(row)]) << row;
        EXPECT_EQ(Cell(0, Column::TextColumn), "one needle");
        // A tab is a blank; another control byte is drawn as the window draws it.
        const std::string third = " needle" + GlyphTable::Utf8(0x01) + "needle";
        EXPECT_EQ(Cell(1, Column::TextColumn), third);
        EXPECT_EQ(Cell(2, Column::TextColumn), "last needle");
        EXPECT_EQ(Marks(1), (QList<QPoint>{{1, 6}, {8, 6}}));
        EXPECT_EQ(Marks(2), (QList<QPoint>{{5, 6}}));
        EXPECT_EQ(Utf8Of(pane->CountText()),
                  Utf8Of(QString::fromUtf8(res::kFindAllLines.data()).arg(QLocale().toString(3))));
    }
}

// UTF-8 on, characters are decoded and the marks count them; off, each byte
// is a Latin-1 character. Lines are cut at the most a row shows.
TEST_F(FindAllTest, RowsShowUtf8CharactersWhereTheViewDoesAndCutLongLines)
{
    const std::string bytes = "caf\xc3\xa9 x\n" + std::string(1000, 'y') + "x\n";
    for (const bool utf8 : {true, false}) {
        SCOPED_TRACE(utf8);
        defaults.m_bUtf8 = utf8;
        Open(bytes);
        FindAll("x");
        ASSERT_EQ(Model().rowCount(), 2);
        EXPECT_EQ(Cell(0, Column::TextColumn), utf8 ? "caf\xc3\xa9 x" : "caf\xc3\x83\xc2\xa9 x");
        EXPECT_EQ(Marks(0), (QList<QPoint>{{utf8 ? 5 : 6, 1}}));
        // The line's hit lies past what the row shows: no mark.
        EXPECT_EQ(Cell(1, Column::TextColumn), std::string(CMatchingLinesModel::kShownBytes, 'y'));
        EXPECT_TRUE(Marks(1).isEmpty());
    }
}

// Enter or a double click on a row leaves the view as the Find steps that
// reach the row's hit leave it: the hit current, its row at the top.
TEST_F(FindAllTest, EnterAndADoubleClickShowTheHitAsAFindStepDoes)
{
    std::string bytes;
    for (int i = 0; i < 300; ++i)
        bytes += (i % 7 == 3 ? "a line with a mark " : "a plain line ") + std::to_string(i) + "\n";
    for (const DisplayMode mode : {DisplayMode::Text, DisplayMode::Hex}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Open(bytes, mode);
        view->grab(); // a first paint lays the window out
        FindAll("mark");
        ASSERT_GT(Model().rowCount(), 20);
        const auto stepped = [this](int hits) {
            view->Display().SetPattern("mark");
            view->Display().SetTop(0);
            view->grab(); // the steps start from the top as painted
            for (int i = 0; i < hits; ++i)
                EXPECT_TRUE(view->Display().Search());
            return std::pair{view->Display().m_pos, view->Display().m_nFoundOffset};
        };
        const auto shown = [this] { return std::pair{view->Display().m_pos, view->Display().m_nFoundOffset}; };

        QTableView& list = pane->List();
        list.setCurrentIndex(Model().index(17, 0));
        QTest::keyClick(&list, Qt::Key_Return);
        const auto afterEnter = shown();
        EXPECT_EQ(afterEnter.second, Model().Line(17).hitOffset);
        EXPECT_EQ(view->Display().m_nFoundLength, 4);
        EXPECT_EQ(afterEnter, stepped(18));

        const QModelIndex fifth = Model().index(4, Column::TextColumn);
        list.scrollTo(fifth);
        const QPoint at = list.visualRect(fifth).center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
        const auto afterClick = shown();
        EXPECT_EQ(afterClick.second, Model().Line(4).hitOffset);
        EXPECT_EQ(afterClick, stepped(5));
        EXPECT_NE(afterClick, afterEnter);
    }
}

// A regular expression that does not compile opens no pane, from the menu
// or from the dialog, which says why and stays open.
TEST_F(FindAllTest, ABadPatternOpensNothing)
{
    Open(kLines);
    view->Display().SetSearchOptions({true, false, true});
    view->Display().SetPattern("ne(edle");
    view->OnCommand(cmd::ID_EDIT_FIND_ALL);
    EXPECT_TRUE(pane->isHidden());
    EXPECT_EQ(Model().rowCount(), 0);

    bool answered = false;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        auto* all = dialog->findChild<QPushButton*>(QStringLiteral("findAll"));
        ASSERT_TRUE(all && all->isVisible());
        all->click();
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_FALSE(dialog->findChild<QLabel*>(QStringLiteral("patternError"))->isHidden());
        // Mended, the pattern lists its lines.
        auto* what = dialog->findChild<QLineEdit*>(QStringLiteral("findWhat"));
        what->setText(QStringLiteral("o.*ne+dle"));
        what->setModified(true);
        all->click();
        answered = true;
    });
    view->OnCommand(cmd::ID_EDIT_FIND);
    ASSERT_TRUE(answered);
    EXPECT_TRUE(AwaitCondition([this] { return !pane->Scanning(); }));
    EXPECT_TRUE(pane->isVisible());
    EXPECT_EQ(Model().rowCount(), 1); // line 1 alone
    EXPECT_EQ(view->Display().GetPattern(), "o.*ne+dle");
}

// Bytes read again start the list again; bytes added to a followed file
// are listed on, the rows found staying.
TEST_F(FindAllTest, AReloadStartsTheListAgainAndGrowthGoesOn)
{
    Open(kLines);
    FindAll("needle");
    ASSERT_EQ(Model().rowCount(), 3);
    {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out << "needle\nno\nno\nneedle\n";
    }
    group->Refresh();
    EXPECT_TRUE(AwaitCondition([this] { return !pane->Scanning(); }));
    ASSERT_EQ(Model().rowCount(), 2);
    EXPECT_EQ(Cell(1, Column::WhereColumn), "4");

    view->SetFollow(true);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "x\nneedle 3\nneed";
    }
    group->LookAtDisk();
    EXPECT_TRUE(AwaitCondition([this] { return !pane->Scanning(); }));
    ASSERT_EQ(Model().rowCount(), 3);
    EXPECT_EQ(Cell(2, Column::WhereColumn), "6");
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << "le\n";
    }
    group->LookAtDisk();
    EXPECT_TRUE(AwaitCondition([this] { return !pane->Scanning(); }));
    ASSERT_EQ(Model().rowCount(), 4);
    EXPECT_EQ(Cell(3, Column::WhereColumn), "7");
    EXPECT_EQ(Cell(3, Column::TextColumn), "needle");
}

// The list fills while the scan runs, and Escape in it stops the scan and
// hides the pane; run to its end, a million rows are all there.
TEST_F(FindAllTest, AMillionLinesFillTheListWhileEscapeStopsIt)
{
    std::string bytes;
    for (int i = 0; i < 1000000; ++i)
        bytes += "x\n";
    Open(bytes);
    view->Display().SetSearchOptions({true, false, false});
    view->Display().SetPattern("x");
    view->OnCommand(cmd::ID_EDIT_FIND_ALL);
    EXPECT_TRUE(pane->Scanning());
    EXPECT_GT(Model().rowCount(), 0);
    EXPECT_LT(Model().rowCount(), 1000000);
    EXPECT_EQ(Utf8Of(pane->CountText()),
              Utf8Of(QString::fromUtf8(res::kFindAllSearching.data()).arg(QLocale().toString(Model().rowCount()))));
    QTest::keyClick(&pane->List(), Qt::Key_Escape);
    EXPECT_FALSE(pane->Scanning());
    EXPECT_TRUE(pane->isHidden());
    EXPECT_EQ(Model().rowCount(), 0);

    view->OnCommand(cmd::ID_EDIT_FIND_ALL);
    EXPECT_TRUE(AwaitCondition([this] { return !pane->Scanning(); }));
    ASSERT_EQ(Model().rowCount(), 1000000);
    EXPECT_EQ(Cell(999999, Column::WhereColumn), "1000000");
}

} // namespace
