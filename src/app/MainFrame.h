#pragma once

#include "platform/CommandTableTarget.h"

#include <QKeySequence>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>

#include <functional>
#include <map>
#include <vector>

class CChildFrame;
class CDataInspectorPane;
class CCommandRouter;
class CRecentFileList;
class QDockWidget;
class QLabel;
class QMdiArea;
class QMenu;
class QStackedWidget;

// The main window: menus, tool bar, status bar and the area that holds the
// document windows.
class CMainFrame final : public QMainWindow, public CCommandTableTarget<CMainFrame> {
    Q_OBJECT
public:
    // Opens a file by its bytes; false when the user gave the opening up, so
    // that the files asked for with it are not opened either.
    using OpenFile = std::function<bool(const std::string& path)>;

    CMainFrame(CCommandRouter& router, const CRecentFileList& recent, OpenFile open);
    ~CMainFrame() override;

    [[nodiscard]] QMdiArea& MdiArea() const { return *m_mdi; }
    [[nodiscard]] CChildFrame* ActiveChild() const;
    [[nodiscard]] std::vector<CChildFrame*> Children() const;
    // Puts a document window into the main window and shows it.
    QMdiSubWindow* AddChild(CChildFrame* child);
    // Shows menu 128 or menu 129, as a document window is active or not.
    void UpdateMenus();
    // Rebuilds the recent-file entries of the File menus.
    void UpdateRecentFiles();
    // Sets the captions from the documents' names.
    void UpdateTitles();
    // Fills the status bar's indicator panes from the active view.
    void UpdateIndicators();
    [[nodiscard]] QLabel* IndicatorPane(int index) const { return m_indicators[static_cast<size_t>(index)]; }
    [[nodiscard]] QToolBar* ToolBar() const { return m_toolBar; }
    // Whether the tool bar's switch is on; the preview hides the bar for a while.
    [[nodiscard]] bool ToolBarShown() const;
    // The dock beside the document windows that shows what the bytes at the
    // active view's selection read as; hidden until asked for.
    [[nodiscard]] QDockWidget* InspectorDock() const { return m_inspectorDock; }
    [[nodiscard]] CDataInspectorPane& Inspector() const { return *m_inspector; }
    // Whether the inspector's switch is on; the preview hides it for a while.
    [[nodiscard]] bool InspectorShown() const;
    [[nodiscard]] const std::vector<QMenu*>& MenuOf(bool document) const
    {
        return document ? m_documentMenu : m_mainMenu;
    }

    // The print preview takes the place of the document windows, the menus and
    // the tool bar until it ends.
    void BeginPreview(QWidget* preview);
    void EndPreview();
    [[nodiscard]] bool InPreview() const { return !m_preview.isNull(); }
    [[nodiscard]] QWidget* Preview() const { return m_preview; }
    // What the status bar's message pane shows when no prompt is up: "Ready",
    // or the page of the preview.
    void SetIdleMessage(const QString& text);

    // The tool bar and status bar switches, the window arrangements and Close.
    static const CCommandTable<CMainFrame> kCommands;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void BuildInspector();
    void FillWindowMenu(QMenu* menu);
    void ArrangeIcons();
    void CloseActiveDocument();
    void ReleaseTableKeys(QMdiSubWindow* window) const;
    void StepInspectorFocus();

    CCommandRouter& m_router;
    const CRecentFileList& m_recent;
    OpenFile m_open;
    QMdiArea* m_mdi;
    QStackedWidget* m_pages = nullptr;
    QToolBar* m_toolBar = nullptr;
    QDockWidget* m_inspectorDock = nullptr;
    CDataInspectorPane* m_inspector = nullptr;
    std::vector<QMenu*> m_mainMenu;
    std::vector<QMenu*> m_documentMenu;
    std::vector<QLabel*> m_indicators;
    bool m_showingDocumentMenu = false;
    bool m_indicatorsPending = false;
    QString m_idleMessage;
    QPointer<QWidget> m_preview;
    // What the preview gives back when it ends.
    QPointer<QMdiSubWindow> m_windowBeforePreview;
    QPointer<QWidget> m_focusBeforePreview;
    bool m_toolBarBeforePreview = true;
    bool m_inspectorBeforePreview = false;
    std::map<QAction*, QList<QKeySequence>> m_keysBeforePreview;
};
