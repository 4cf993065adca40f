#pragma once

#include "support/EventWaits.h"

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

// Answers the program's warning boxes as they come up: keeps the whole text of
// each, notes how many were up at once at most, and runs a step of the test
// while each is up before it presses the box's button. A box that opens while
// that step runs is answered at once.
class WarningBoxes final : public QObject {
public:
    WarningBoxes() { Poll(); }
    // Lets events run until n boxes have been answered; false when they never came.
    bool WaitFor(size_t n)
    {
        return AwaitCondition([&] { return texts.size() >= n; });
    }

    std::function<void()> whileUp;
    std::vector<std::string> texts;
    std::vector<Qt::TextFormat> formats;
    int deepest = 0;

private:
    // Each look arms the next one first: a timer does not fire again while
    // its own slot runs, and the step of the test may run events for long.
    void Poll()
    {
        QTimer::singleShot(5, this, [this] { Poll(); });
        int up = 0;
        for (QWidget* widget : QApplication::topLevelWidgets())
            up += qobject_cast<QMessageBox*>(widget) && widget->isVisible();
        deepest = std::max(deepest, up);
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || box == m_answering)
            return;
        texts.push_back((box->text() + "\n" + box->informativeText() + "\n" + box->detailedText()).toStdString());
        formats.push_back(box->textFormat());
        QMessageBox* outer = m_answering;
        m_answering = box;
        if (whileUp && !outer)
            whileUp();
        box->accept();
        m_answering = outer;
    }

    QMessageBox* m_answering = nullptr;
};
