// Times Find All over a whole file on a real view and its pane, on the
// offscreen platform: the file is opened as the document opens it, a window
// of 1280 x 900 pixels shows it, and then the command runs for a literal
// pattern. Prints the seconds until the list first paints rows, the seconds
// until the scan has listed every line, and the rows listed; the figure named
// by the option comes first, as bench/run reads it.
//
//   kelo_findall_timer FILE PATTERN [--whole]

#include "app/StreamFeedback.h"
#include "doc/KeloDoc.h"
#include "res/CommandIds.h"
#include "view/FindAllPane.h"
#include "view/KeloView.h"
#include "view/MatchingLinesModel.h"
#include "view/ViewDefaults.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QVBoxLayout>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

// Notes when the list's viewport has first painted rows: the paint is done
// here, so that the time taken includes it.
class CFirstRowsPaint final : public QObject {
public:
    CFirstRowsPaint(QTableView& list, CMatchingLinesModel& model) : m_list(list), m_model(model)
    {
        m_list.viewport()->installEventFilter(this);
    }
    [[nodiscard]] bool Seen() const { return m_seen; }
    [[nodiscard]] Clock::time_point At() const { return m_at; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (m_seen || event->type() != QEvent::Paint || m_model.rowCount() == 0)
            return false;
        m_list.viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(watched, event);
        m_at = Clock::now();
        m_seen = true;
        return true;
    }

private:
    QTableView& m_list;
    CMatchingLinesModel& m_model;
    bool m_seen = false;
    Clock::time_point m_at;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3 || argv[2][0] == '\0') {
        std::cerr << "usage: kelo_findall_timer FILE PATTERN [--whole]\n";
        return 2;
    }
    const bool wholeFirst = argc > 3 && std::strcmp(argv[3], "--whole") == 0;
    QApplication app(argc, argv);
    CStreamFeedback feedback(std::cerr);
    auto loaded = std::make_unique<CKeloDoc>(feedback);
    if (!loaded->OnOpenDocument(argv[1]))
        return 1;
    CViewGroup group(std::move(loaded));
    ViewDefaults defaults;
    QWidget host;
    auto* view = new CKeloView(group, defaults);
    auto* pane = new CFindAllPane;
    auto* layout = new QVBoxLayout(&host);
    layout->addWidget(view, 3);
    layout->addWidget(pane, 1);
    view->SetFindAllPane(pane);
    host.resize(1280, 900);
    view->OnInitialUpdate();
    host.show();
    QCoreApplication::processEvents();

    view->Display().SetSearchOptions({true, false, false});
    view->Display().SetPattern(argv[2]);
    CFirstRowsPaint firstRows(pane->List(), pane->Model());
    Clock::time_point ended;
    QObject::connect(pane, &CFindAllPane::ScanEnded, [&] {
        ended = Clock::now();
        QCoreApplication::quit();
    });
    const auto start = Clock::now();
    view->OnCommand(cmd::ID_EDIT_FIND_ALL);
    if (pane->Scanning())
        QApplication::exec();
    // A list whole in its first slice paints after it.
    while (!firstRows.Seen() && pane->Model().rowCount() > 0)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const auto seconds = [start](Clock::time_point at) { return std::chrono::duration<double>(at - start).count(); };
    const double first = firstRows.Seen() ? seconds(firstRows.At()) : 0.0;
    const double whole = seconds(ended);
    std::printf("%.6f %.6f %d\n", wholeFirst ? whole : first, wholeFirst ? first : whole, pane->Model().rowCount());
    return 0;
}
