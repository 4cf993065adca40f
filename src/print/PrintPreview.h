#pragma once

#include <QWidget>

#include <functional>
#include <map>
#include <memory>

class QCheckBox;
class QPrintPreviewWidget;
class QPrinter;
class QPushButton;

// The page as printing would produce it, scaled into the main window, under
// a tool bar of its own. It always opens on one page. The two check boxes
// belong to the view that started it: clicking one reports it, and the view's
// state comes back through SetChecks.
class CPrintPreview final : public QWidget {
    Q_OBJECT
public:
    // Draws the page on the printer, in its current orientation.
    using PaintPage = std::function<void(QPrinter& printer)>;

    CPrintPreview(std::unique_ptr<QPrinter> printer, PaintPage paint, QWidget* parent = nullptr);
    ~CPrintPreview() override;

    // Lays the page out again, in the orientation given.
    void Refresh(bool landscape);
    void SetChecks(bool landscape, bool inColour);
    // The page on view ("Page 1"), or the two side by side ("Pages 2-3"),
    // for the status bar.
    [[nodiscard]] QString PageText() const;

    [[nodiscard]] QPrintPreviewWidget& Pages() const { return *m_pages; }
    [[nodiscard]] QPrinter& Printer() const { return *m_printer; }
    // The tool bar's control for the id of the tool bar table.
    [[nodiscard]] QWidget* Control(int id) const;

signals:
    void CheckBoxClicked(int id);
    // Other pages are on view, or as many in another arrangement.
    void PagesShown();
    void PrintRequested();
    void Closed();

private:
    void BuildToolBar(QLayout& layout);
    void ToggleFacingPages();

    std::unique_ptr<QPrinter> m_printer;
    PaintPage m_paint;
    QPrintPreviewWidget* m_pages;
    std::map<int, QWidget*> m_controls;
};
