/*
 * Maps entries of the colour table to Qt palettes and colours. The dark palette starts from a
 * button and a window colour, from which QPalette derives its shades, and then has single roles
 * overwritten; the light one is the application's, unchanged. The notice palette is laid over
 * either of them, while the hit colours come from the table in both modes.
 */
#include "view/PaneColours.h"

#include "engine/ColourTable.h"

#include <QApplication>
#include <QWidget>

namespace {

QColor ToQColor(Colour c)
{
    return {RedOf(c), GreenOf(c), BlueOf(c)};
}

QColor Dark(int pair)
{
    return ToQColor(ColourTable::Entry(pair, ColourSet::Dark));
}

// Greyed text on the dark window: dimmer than the text, still readable.
constexpr Colour kDarkDisabledText = 0xA8A8A8;

QPalette DarkPalette()
{
    const QColor text = ToQColor(ColourTable::kDarkTableText);
    const QColor button = Dark(ColourPair::Gutter);
    // Bevels and frames: shades of the button colour, as QPalette makes them.
    QPalette palette(button, ToQColor(ColourTable::kDarkWindow));
    struct Role {
        QPalette::ColorRole role;
        QColor colour;
    };
    // The link colour is an entry made brighter: lighter(220) multiplies its HSV value by 2.2, so
    // 80 becomes 176.
    const Role roles[] = {
        {QPalette::WindowText, text},
        {QPalette::Text, text},
        {QPalette::ButtonText, text},
        {QPalette::BrightText, text},
        {QPalette::HighlightedText, text},
        {QPalette::ToolTipText, text},
        {QPalette::Base, Dark(ColourPair::White)},
        {QPalette::AlternateBase, Dark(ColourPair::Gutter)},
        {QPalette::ToolTipBase, Dark(ColourPair::Header)},
        // The view's selection colour.
        {QPalette::Highlight, Dark(ColourPair::FirstHighlight + 1)},
        {QPalette::PlaceholderText, ToQColor(kDarkDisabledText)},
        {QPalette::Link, Dark(ColourPair::FirstHighlight + 2).lighter(220)},
    };
    // setColor without a group sets the active, inactive and disabled groups together, so the
    // greyed text must be set after this loop or it would be overwritten.
    for (const Role& r : roles)
        palette.setColor(r.role, r.colour);
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, ToQColor(kDarkDisabledText));
    return palette;
}

} // namespace

QPalette PaneColours::Palette(bool dark)
{
    return dark ? DarkPalette() : QApplication::palette();
}

QPalette PaneColours::NoticePalette(bool dark)
{
    QPalette palette = Palette(dark);
    // Both calls set all three groups, so a disabled notice keeps the full text colour.
    palette.setColor(QPalette::Window, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::WindowText, palette.color(QPalette::ToolTipText));
    return palette;
}

QColor PaneColours::HitMark(bool dark)
{
    return ToQColor(ColourTable::Entry(ColourPair::OtherHit, dark ? ColourSet::Dark : ColourSet::InColour));
}

QColor PaneColours::HitMarkText(bool dark)
{
    return ToQColor(ColourTable::TextColour(dark ? ColourSet::Dark : ColourSet::InColour));
}

void PaneColours::Apply(QWidget& widget, bool dark)
{
    // A default-made QPalette sets no role itself, so it removes an earlier dark palette and lets
    // the parent's colours through.
    widget.setPalette(dark ? DarkPalette() : QPalette());
    // A dark pane paints its own window colour; a light one shows its parent's.
    widget.setAutoFillBackground(dark);
}
