#pragma once

#include <QObject>
#include <QPoint>

class CFileDisplay;
class QScrollBar;
class QWheelEvent;

// Turns what the user does with the scroll bars and the wheel into the scroll
// codes of a file display.
class CScrollInput final : public QObject {
    Q_OBJECT
public:
    static constexpr int kRowsPerNotch = 3;

    CScrollInput(CFileDisplay& display, QScrollBar& vertical, QScrollBar& horizontal, QObject* parent);

    // Scrolls three rows (or columns) per notch; true when the event was used.
    bool Wheel(QWheelEvent& event);

private:
    void OnAction(bool vertical, int action);
    void Scroll(bool vertical, int code, int position);

    CFileDisplay& m_display;
    QScrollBar& m_vertical;
    QScrollBar& m_horizontal;
    QPoint m_pendingDelta; // wheel movement short of a notch
};
