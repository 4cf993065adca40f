#pragma once

#include "view/BusyCursor.h"

#include <QObject>

#include <functional>
#include <string_view>

class CFileDisplay;
class QWidget;

// One step of the user's that may take long over a large file: a search, a
// jump far away, or one that needs lines not counted yet. After a quarter of
// a second it shows the wait cursor and, on the status bar, how far it is;
// Escape gives it up, and the top and the search hit stay as they were.
// While it runs, other input is taken and dropped, and the view is not
// painted: the display is in the middle of the step.
class CLongStep final : public QObject {
public:
    // `linesCounted` tells how much of the file's lines are counted, in per cent.
    CLongStep(CFileDisplay& display, QWidget& view, std::function<int()> linesCounted);
    CLongStep(const CLongStep&) = delete;
    CLongStep& operator=(const CLongStep&) = delete;
    ~CLongStep() override;

    // Runs the step; false when the user gave it up.
    bool Run(const std::function<void()>& step);
    // Tells how far the step is (what it does, in per cent); throws to give
    // the step up once Escape was pressed.
    void Poll(std::string_view what, int percent);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Until the lines are counted as far as `ready` asks.
    void AwaitLines(const std::function<bool()>& ready);
    void Tell(const QString& message);

    CFileDisplay& m_display;
    QWidget& m_view;
    std::function<int()> m_linesCounted;
    CBusyCursor m_busy;
    bool m_bGivenUp = false;
    bool m_bTold = false;
};
