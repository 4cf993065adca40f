/*
 * Shows the printed page in Qt's preview widget, under a tool bar built from a table of ids and
 * texts. Whenever the preview widget needs its pages, it hands the printer to the paint callback,
 * so what is seen comes from the same drawing code each time. The buttons act on the pages widget
 * or pass a signal to the owner. Changes of page or arrangement end in PagesShown, after which
 * PageText gives the new wording.
 */
#include "print/PrintPreview.h"

#include "res/CommandIds.h"
#include "res/Resources.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The length goes along with the pointer, since a string view need not end in a null character.
QString Text(std::string_view s)
{
    return QString::fromUtf8(s.data(), static_cast<int>(s.size()));
}
} // namespace

CPrintPreview::CPrintPreview(std::unique_ptr<QPrinter> printer, PaintPage paint, QWidget* parent)
    : QWidget(parent), m_printer(std::move(printer)), m_paint(std::move(paint))
{
    // The pages widget borrows the printer and does not own it; m_printer keeps it.
    m_pages = new QPrintPreviewWidget(m_printer.get(), this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    BuildToolBar(*layout);
    layout->addWidget(m_pages, 1);
    // A fresh page on every redraw, in the printer's orientation of the moment.
    connect(m_pages, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { m_paint(*p); });
    connect(m_pages, &QPrintPreviewWidget::previewChanged, this, &CPrintPreview::PagesShown);
    m_pages->setSinglePageViewMode();
    m_pages->fitInView();
    // Focus given to the preview lands on the pages, so that keys reach them at once.
    setFocusProxy(m_pages);

    // Each key clicks its button, so key and mouse take the same path. Control finds the buttons
    // only after BuildToolBar has run. The shortcuts work while the focus is within this widget,
    // which leaves the same keys free elsewhere in the window.
    const std::pair<QKeySequence, int> keys[] = {{QKeySequence(Qt::Key_PageDown), cmd::ID_PREVIEW_NEXT},
                                                 {QKeySequence(Qt::Key_PageUp), cmd::ID_PREVIEW_PREV},
                                                 {QKeySequence(Qt::Key_Escape), cmd::ID_PREVIEW_CLOSE}};
    for (const auto& [key, id] : keys) {
        auto* shortcut = new QShortcut(key, this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        auto* button = static_cast<QPushButton*>(Control(id));
        connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
    }
}

// Defined here because the header only declares QPrinter, and deleting it through the unique_ptr
// needs the whole type.
CPrintPreview::~CPrintPreview() = default;

// Runs before the pages join the layout, which is what puts the bar above them.
void CPrintPreview::BuildToolBar(QLayout& layout)
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("previewToolBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    for (const auto& item : res::PreviewToolBar()) {
        QWidget* control = nullptr;
        if (item.checkBox) {
            auto* box = new QCheckBox(Text(item.text));
            // The clicked signal follows a user's click but not a call of setChecked, so SetChecks
            // does not report back.
            connect(box, &QCheckBox::clicked, this, [this, id = item.id] { emit CheckBoxClicked(id); });
            control = box;
        } else {
            auto* button = new QPushButton(Text(item.text));
            button->setAutoDefault(false);
            control = button;
        }
        // Buttons leave the keyboard focus where it is; a check box takes it by Tab but not by a
        // mouse click.
        control->setFocusPolicy(item.checkBox ? Qt::TabFocus : Qt::NoFocus);
        row->addWidget(control);
        // Later lookups cast by id without a check, so the table has to give each id used here the
        // kind of control the cast expects.
        m_controls[item.id] = control;
    }
    row->addStretch();
    layout.addWidget(bar);

    auto* print = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_PRINT));
    connect(print, &QPushButton::clicked, this, &CPrintPreview::PrintRequested);
    auto* next = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_NEXT));
    // A page set by hand is not reported by the pages widget, only one that
    // scrolling brings into view.
    connect(next, &QPushButton::clicked, this, [this] {
        // Stops at the last page: on page 3 of 3, the smaller of 4 and 3 stays 3.
        m_pages->setCurrentPage(std::min(m_pages->currentPage() + 1, m_pages->pageCount()));
        emit PagesShown();
    });
    auto* previous = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_PREV));
    connect(previous, &QPushButton::clicked, this, [this] {
        m_pages->setCurrentPage(std::max(m_pages->currentPage() - 1, 1));
        emit PagesShown();
    });
    auto* pages = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_NUMPAGE));
    connect(pages, &QPushButton::clicked, this, &CPrintPreview::ToggleFacingPages);
    auto* zoomIn = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_ZOOMIN));
    connect(zoomIn, &QPushButton::clicked, this, [this] { m_pages->zoomIn(); });
    auto* zoomOut = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_ZOOMOUT));
    connect(zoomOut, &QPushButton::clicked, this, [this] { m_pages->zoomOut(); });
    auto* close = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_CLOSE));
    close->setStatusTip(Text(res::kPreviewClosePrompt));
    connect(close, &QPushButton::clicked, this, &CPrintPreview::Closed);
}

QWidget* CPrintPreview::Control(int id) const
{
    const auto found = m_controls.find(id);
    return found == m_controls.end() ? nullptr : found->second;
}

// The button names the mode it switches to.
void CPrintPreview::ToggleFacingPages()
{
    auto* button = static_cast<QPushButton*>(Control(cmd::ID_PREVIEW_NUMPAGE));
    if (m_pages->viewMode() == QPrintPreviewWidget::SinglePageView) {
        m_pages->setFacingPagesViewMode();
        button->setText(Text(res::kPreviewOnePage));
    } else {
        m_pages->setSinglePageViewMode();
        button->setText(Text(res::kPreviewTwoPages));
    }
    // PageText depends on the view mode, so its answer can change even when the current page does
    // not.
    emit PagesShown();
}

QString CPrintPreview::PageText() const
{
    const int page = std::max(m_pages->currentPage(), 1);
    // Side by side, page 1 stands alone on the right and the pages after it
    // come in pairs that start with an even page.
    if (m_pages->viewMode() == QPrintPreviewWidget::FacingPagesView && page > 1) {
        // An odd page steps back to its even neighbour: page 3 of 5 gives 2 and so the pair 2 and
        // 3. Page 4 of 4 gives 4, which has no page to its right and is named alone.
        const int left = page - page % 2;
        if (left < m_pages->pageCount())
            return Text(res::kPreviewPages).arg(left).arg(left + 1);
        return Text(res::kPreviewPage).arg(left);
    }
    return Text(res::kPreviewPage).arg(page);
}

void CPrintPreview::Refresh(bool landscape)
{
    // The orientation is set before the update, because the update asks for a new paint and the
    // callback draws on the printer as it then stands.
    m_pages->setOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    m_pages->updatePreview();
}

void CPrintPreview::SetChecks(bool landscape, bool inColour)
{
    static_cast<QCheckBox*>(Control(cmd::IDC_LANDSCAPE))->setChecked(landscape);
    static_cast<QCheckBox*>(Control(cmd::IDC_IN_COLOUR))->setChecked(inColour);
}
