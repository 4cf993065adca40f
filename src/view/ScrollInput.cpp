/*
 * Turns scroll bar actions, thumb releases and wheel turns into VScroll and HScroll calls on the
 * display. They all go through Scroll, which converts a bar's value to the display's units and
 * hands the call to the step runner if one is set. SetBar works the other way and refits the same
 * scale objects, so a thumb's value has meaning only against the figures last set on its bar.
 */
#include "view/ScrollInput.h"

#include "engine/FileDisplay.h"

#include <QScrollBar>
#include <QSignalBlocker>
#include <QWheelEvent>

namespace {
// Qt gives wheel angles in eighths of a degree, so this is 15 degrees, one click of a common
// wheel.
constexpr int kNotch = 120;
}

CScrollInput::CScrollInput(CFileDisplay& display, QScrollBar& vertical, QScrollBar& horizontal, QObject* parent)
    : QObject(parent), m_display(display), m_vertical(vertical), m_horizontal(horizontal)
{
    connect(&m_vertical, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(true, action); });
    connect(&m_horizontal, &QAbstractSlider::actionTriggered, this, [this](int action) { OnAction(false, action); });
    connect(&m_vertical, &QAbstractSlider::sliderReleased, this, [this] {
        // The final place goes out before the end of the drag; during the drag OnAction sends
        // ThumbTrack.
        Scroll(true, ScrollCode::ThumbPosition, m_vertical.sliderPosition());
        Scroll(true, ScrollCode::EndScroll, 0);
    });
    connect(&m_horizontal, &QAbstractSlider::sliderReleased, this, [this] {
        Scroll(false, ScrollCode::ThumbPosition, m_horizontal.sliderPosition());
        Scroll(false, ScrollCode::EndScroll, 0);
    });
}

void CScrollInput::OnAction(bool vertical, int action)
{
    QScrollBar& bar = vertical ? m_vertical : m_horizontal;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        Scroll(vertical, ScrollCode::LineUp, 0);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        Scroll(vertical, ScrollCode::LineDown, 0);
        break;
    case QAbstractSlider::SliderPageStepSub:
        Scroll(vertical, ScrollCode::PageUp, 0);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        Scroll(vertical, ScrollCode::PageDown, 0);
        break;
    case QAbstractSlider::SliderToMinimum:
        Scroll(vertical, ScrollCode::Top, 0);
        break;
    case QAbstractSlider::SliderToMaximum:
        Scroll(vertical, ScrollCode::Bottom, 0);
        break;
    case QAbstractSlider::SliderMove:
        // actionTriggered is emitted before the bar's value follows the thumb, so the new place is
        // read from sliderPosition.
        Scroll(vertical, ScrollCode::ThumbTrack, bar.sliderPosition());
        break;
    default:
        break;
    }
}

void CScrollInput::Scroll(bool vertical, int code, int value)
{
    // The step refers to this call's arguments, so a runner must run it before returning and not
    // keep it.
    const auto step = [&] {
        if (vertical)
            m_display.VScroll(code, m_verticalScale.Position(value));
        else
            m_display.HScroll(code, m_horizontalScale.Position(value));
    };
    if (m_runStep)
        m_runStep(step);
    else
        step();
}

void CScrollInput::SetBar(ScrollBarKind kind, const ScrollBarState& state)
{
    const bool vertical = kind == ScrollBarKind::Vertical;
    QScrollBar& bar = vertical ? m_vertical : m_horizontal;
    const CScrollScale::BarFigures figures = (vertical ? m_verticalScale : m_horizontalScale).Fit(state);
    const QSignalBlocker block(&bar);
    // setValue clamps to the range in force, so the range is set first.
    bar.setRange(figures.minimum, figures.maximum);
    bar.setPageStep(figures.page);
    bar.setSingleStep(1);
    bar.setValue(figures.value);
}

bool CScrollInput::Wheel(QWheelEvent& event)
{
    QPoint delta = event.angleDelta();
    if (event.modifiers() & Qt::ShiftModifier) // Shift turns the wheel sideways
        delta = QPoint(delta.y(), delta.x());
    m_pendingDelta += delta;
    // Division cuts toward zero, so either direction needs a full notch. Three events of 50 add up
    // to 150: the third gives one notch, three rows, and leaves 30 pending.
    const int rows = m_pendingDelta.y() / kNotch;
    const int cols = m_pendingDelta.x() / kNotch;
    m_pendingDelta -= QPoint(cols * kNotch, rows * kNotch);
    for (int i = 0; i < kRowsPerNotch * std::abs(rows); ++i)
        Scroll(true, rows > 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
    for (int i = 0; i < kRowsPerNotch * std::abs(cols); ++i)
        Scroll(false, cols > 0 ? ScrollCode::LineUp : ScrollCode::LineDown, 0);
    // Movement short of a notch also counts as used, since it was kept for the next event.
    return !delta.isNull();
}
