#pragma once

#include "engine/FileDisplay.h"
#include "platform/ViewWindow.h"
#include "view/ViewDefaults.h"

#include <QAbstractScrollArea>

#include <memory>

class CDeviceContext;
class CKeloDoc;
class CQtDeviceContext;
class CScrollInput;

// One window on a document: a scroll area whose viewport the file display
// paints completely on every paint.
class CKeloView : public QAbstractScrollArea, public CViewWindow {
    Q_OBJECT
public:
    CKeloView(CKeloDoc& document, ViewDefaults& defaults, QWidget* parent = nullptr);
    ~CKeloView() override;

    // Takes the shared settings and the document's bytes; the view then shows
    // the file from its start in the detected mode.
    void OnInitialUpdate();
    // Writes the view's settings back to the shared ones and selects the
    // screen font.
    void OnPrepareDC(CQtDeviceContext& dc);
    void OnDraw(CDeviceContext& dc);

    [[nodiscard]] CKeloDoc& Document() const { return m_document; }
    [[nodiscard]] CFileDisplay& Display() const { return *m_pDisplay; }
    // The screen font of the view's settings at this screen's resolution.
    [[nodiscard]] QFont ScreenFont() const;

    // CViewWindow
    [[nodiscard]] Rect ClientRect() const override;
    void InvalidateAll() override;
    void SetScrollBar(ScrollBarKind bar, const ScrollBarState& state) override;
    [[nodiscard]] Colour WindowColour() const override;

    std::unique_ptr<CFileDisplay> m_pDisplay;
    QString m_strScreenFace;
    int m_nScreenSize = 0;
    QString m_strPrinterFace;
    int m_nPrinterSize = 0;
    bool m_bDragging = false;
    bool m_bLandscape = false;
    bool m_bInColour = false;
    bool m_bHideNulls = false;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    // The display repaints everything itself; nothing is scrolled by pixels.
    void scrollContentsBy(int dx, int dy) override;

private:
    CKeloDoc& m_document;
    ViewDefaults& m_defaults;
    CScrollInput* m_scrollInput;
};
