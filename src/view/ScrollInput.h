#pragma once

#include "view/ScrollScale.h"

#include <QObject>
#include <QPoint>

#include <functional>

class CFileDisplay;
class QScrollBar;
class QWheelEvent;

// Turns what the user does with the scroll bars and the wheel into the scroll
// codes of a file display, and sets the bars from the display's figures.
class CScrollInput final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowsPerNotch = 3;

    CScrollInput(CFileDisplay& display, QScrollBar& vertical, QScrollBar& horizontal, QObject* parent);

    // Scrolls three rows (or columns) per notch; true when the event was used.
    bool Wheel(QWheelEvent& event);
    // Sets a bar from the display's figures, scaled to fit the bar.
    void SetBar(ScrollBarKind kind, const ScrollBarState& state);
    // Runs each scroll as a step that may take long and be given up.
    using StepRunner = std::function<bool(const std::function<void()>& step)>;
    void SetStepRunner(StepRunner run) { m_runStep = std::move(run); }

private:
    void OnAction(bool vertical, int action);
    // A thumb's value goes to the display in the display's units.
    void Scroll(bool vertical, int code, int value);

    CFileDisplay& m_display;
    QScrollBar& m_vertical;
    QScrollBar& m_horizontal;
    StepRunner m_runStep;
    CScrollScale m_verticalScale;
    CScrollScale m_horizontalScale;
    QPoint m_pendingDelta; // wheel movement short of a notch
};
