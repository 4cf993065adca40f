#include "doc/KeloDoc.h"
#include "engine/DataInspector.h"
#include "support/EventWaits.h"
#include "support/RecordingFeedback.h"
#include "support/TempFiles.h"
#include "view/DataInspectorPane.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QMenu>
#include <QScrollBar>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>

namespace {

// Bytes whose value is their offset's low byte: what a row reads tells where.
std::string Counting(int length)
{
    std::string bytes;
    for (int i = 0; i < length; ++i)
        bytes += static_cast<char>(i & 0xFF);
    return bytes;
}

// A Hex view on a file with the pane beside it, following it.
class DataInspectorPaneTest : public ::testing::Test {
protected:
    void Open(const std::string& bytes)
    {
        host.reset(); // the old view leaves its group first
        auto loaded = std::make_unique<CKeloDoc>(feedback);
        ASSERT_TRUE(loaded->OnOpenDocument(dir.Write("file", bytes)));
        group = std::make_unique<CViewGroup>(std::move(loaded));
        host = std::make_unique<QWidget>();
        view = new CKeloView(*group, defaults);
        pane = new CDataInspectorPane([this] { return followed; });
        auto* layout = new QHBoxLayout(host.get());
        layout->addWidget(view, 2);
        layout->addWidget(pane, 1);
        host->resize(900, 400);
        view->OnInitialUpdate();
        view->Display().SetMode(DisplayMode::Hex);
        followed = view;
        host->show();
        view->setFocus();
        view->grab(); // a first paint lays the window out
    }
    [[nodiscard]] std::string Value(const std::string& name) const
    {
        QTableWidget& table = pane->Table();
        for (int row = 0; row < table.rowCount(); ++row)
            if (table.item(row, 0)->text().toStdString() == name)
                return table.item(row, 1)->text().toStdString();
        ADD_FAILURE() << "no row " << name;
        return {};
    }
    // Waits until the pane says it is at the place and shows the value there.
    [[nodiscard]] testing::AssertionResult Shows(const QString& where, const std::string& name,
                                                 const std::string& text) const
    {
        if (AwaitCondition([&] { return pane->Where() == where && Value(name) == text; }, 5000))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << pane->Where().toStdString() << ", " << name << " " << Value(name);
    }
    // The centre of a cell of the hex column that holds the byte at the offset.
    [[nodiscard]] std::optional<QPoint> CellOf(std::int64_t offset) const
    {
        const CFileDisplay& display = view->Display();
        for (int row = 0; row < display.m_nVisibleRows; ++row)
            for (int col = 0; col < display.m_nVisibleCols; ++col) {
                const QPoint at(col * display.m_nCharWidth + display.m_nCharWidth / 2,
                                row * display.m_nCharHeight + display.m_nCharHeight / 2);
                if (display.m_pLayout->HitTest(at.x(), at.y()) == offset)
                    return at;
            }
        return std::nullopt;
    }
    // Waits until the pane shows the view's top row, which has moved on from
    // the one before; that top.
    std::int64_t ShowsNewTop(std::int64_t before)
    {
        view->grab();
        const std::int64_t top = view->Display().SelectionOrTopStart();
        EXPECT_GT(top, before);
        const QString where = QStringLiteral("Top row at 0x%1 (%2)").arg(QString::number(top, 16).toUpper()).arg(top);
        EXPECT_TRUE(Shows(where, "UInt8", std::to_string(top & 0xFF)));
        return top;
    }
    void Click(std::int64_t offset)
    {
        view->grab();
        const auto at = CellOf(offset);
        ASSERT_TRUE(at) << offset;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, *at);
    }

    TempDir dir;
    CRecordingFeedback feedback;
    ViewDefaults defaults;
    std::unique_ptr<CViewGroup> group;
    std::unique_ptr<QWidget> host;
    CKeloView* view = nullptr;
    CKeloView* followed = nullptr;
    CDataInspectorPane* pane = nullptr;
};

// Real clicks, keys and scrolls: the pane reads from the first selected byte,
// or without a selection from the top row's first byte.
TEST_F(DataInspectorPaneTest, FollowsTheSelectionAndTheTopOfTheView)
{
    const int length = 64 * 256;
    Open(Counting(length));
    EXPECT_TRUE(Shows("Top row at 0x0 (0)", "Int16 BE", "1"));
    EXPECT_EQ(Value("Int16 LE"), "256");
    EXPECT_EQ(Value("Bits"), "0000 0000");

    Click(0x20);
    EXPECT_TRUE(Shows("Selection at 0x20 (32)", "UInt8", "32"));
    EXPECT_EQ(Value("Int16 BE"), "8225");      // 0x2021
    EXPECT_EQ(Value("Int32 LE"), "589439264"); // 0x23222120
    // A selection made backwards starts at its end.
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Left, Qt::ShiftModifier);
    EXPECT_TRUE(Shows("Selection at 0x1E (30)", "UInt8", "30"));

    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_TRUE(Shows("Top row at 0x0 (0)", "UInt8", "0"));
    // The top moves with the scroll bar and the wheel; the rows go with it.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    const std::int64_t lineDown = ShowsNewTop(0);
    QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view->viewport(), &wheel);
    ShowsNewTop(lineDown);

    // The last bytes of the file: wider values are cut.
    view->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    Click(length - 3);
    EXPECT_TRUE(Shows("Selection at 0x3FFD (16381)", "UInt16 BE", "65022")); // 0xFDFE
    EXPECT_EQ(Value("Int32 LE"), std::string(CDataInspector::kCut));
    EXPECT_EQ(Value("Float64 BE"), std::string(CDataInspector::kCut));
    EXPECT_EQ(Value("UTF-8"), "invalid: a byte that starts no character");

    // Without a view to follow the rows are blank.
    followed = nullptr;
    EXPECT_TRUE(Shows("No file", "UInt8", ""));
}

// An empty file has no byte to read: every value is cut.
TEST_F(DataInspectorPaneTest, AnEmptyFileCutsEveryValue)
{
    Open("");
    EXPECT_TRUE(Shows("Top row at 0x0 (0)", "UInt8", std::string(CDataInspector::kCut)));
    for (int row = 0; row < pane->Table().rowCount(); ++row)
        EXPECT_EQ(pane->Table().item(row, 1)->text().toStdString(), CDataInspector::kCut) << row;
}

// Ctrl+C in the table copies the values of the selected rows; Copy All every
// row with its name.
TEST_F(DataInspectorPaneTest, CopiesTheSelectedValuesOrEveryRow)
{
    Open("\xc3\xa9\x80\x3f");
    ASSERT_TRUE(Shows("Top row at 0x0 (0)", "UInt8", "195"));
    QTableWidget& table = pane->Table();
    const auto rowOf = [&table](const QString& name) { return table.findItems(name, Qt::MatchExactly).front()->row(); };
    table.setFocus();
    table.selectRow(rowOf("Int8"));
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "-61");
    table.setRangeSelected(QTableWidgetSelectionRange(rowOf("UTF-8"), 0, rowOf("UTF-8"), 1), true);
    QTest::keyClick(&table, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "-61\nU+00E9 \xc3\xa9 LATIN SMALL LETTER E WITH ACUTE");

    // The context menu's Copy All, picked once the menu is up.
    QStringList entries;
    QTimer::singleShot(0, [&entries] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions())
            entries += action->text();
        menu->actions().back()->trigger();
        menu->close();
    });
    emit table.customContextMenuRequested(QPoint(4, 4));
    EXPECT_EQ(entries, (QStringList{"&Copy", "Copy &All"}));
    const QStringList lines = QApplication::clipboard()->text().split('\n');
    ASSERT_EQ(lines.size(), table.rowCount());
    EXPECT_TRUE(lines.contains("Int16 BE\t-15447"));      // 0xC3A9
    EXPECT_TRUE(lines.contains("UInt32 BE\t3282665535")); // 0xC3A9803F
    EXPECT_TRUE(lines.contains("Float32 LE\t1.0051807")); // 0x3F80A9C3
}

} // namespace
