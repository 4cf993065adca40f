/*
 * Runs the application from start to exit: it restores settings, builds the command router and the
 * main window, opens files or a stream into windows, and saves the settings when it goes.
 * InitInstance has to come first, since the opening methods use m_mainFrame without testing it.
 * Files from the command line, the dialog, the recent list and a later start all pass through
 * OpenDocumentPath, which shares AddDocumentWindow and ShowOpenedWindow with OpenStream. m_groups
 * owns the documents, while the windows hold only references to their groups; a group goes once
 * its last view has gone. m_bLoadGivenUp tells a read the user stopped from one that failed, and
 * the loops over several files end on it.
 */
#include "app/KeloApp.h"

#include "app/AboutDialog.h"
#include "app/ChildFrame.h"
#include "app/KeptIconStyle.h"
#include "app/LoadProgress.h"
#include "app/MainFrame.h"
#include "app/MessageBoxFeedback.h"
#include "app/OpenDialog.h"
#include "app/ToolBarIcons.h"
#include "doc/KeloDoc.h"
#include "platform/qt/CommandRouter.h"
#include "print/PrintJob.h"
#include "print/PrintPreview.h"
#include "res/CommandIds.h"
#include "res/Resources.h"
#include "view/KeloView.h"
#include "view/ViewGroup.h"

#include <QApplication>
#include <QDockWidget>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPrinter>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <clocale>
#include <filesystem>
#include <ranges>

#include <unistd.h>

using namespace cmd;

namespace {

// An empty list means the user cancelled. A start folder that is empty or no longer exists is
// passed over, and the dialog then opens where it would by itself.
QStringList DefaultOpenDialog(QWidget* parent, const QString& folder)
{
    const auto& filter = res::kOpenFilter;
    COpenDialog dialog(parent, QString::fromUtf8(filter.data(), static_cast<int>(filter.size())));
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

// The path a file is known by: absolute, with links resolved when it exists.
std::string Canonical(const std::string& path)
{
    // weakly_canonical resolves the part of the path that exists and only tidies the rest: with
    // /tmp/link leading to /data, /tmp/link/new.bin gives /data/new.bin even before new.bin
    // exists. If that fails, as on a loop of links, the absolute path is used with its links
    // unresolved, and as the last resort the path as given.
    std::error_code ec;
    const auto canonical = std::filesystem::weakly_canonical(path, ec);
    if (!ec)
        return canonical.string();
    const auto absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

} // namespace

// m_mainFrame is still null here, so the feedback objects get functions that look it up when they
// need a parent window. The open dialog reads m_openFolder in the same way, at each call, and so
// starts in the folder used last.
CKeloApp::CKeloApp()
    : m_messageBoxes(std::make_unique<CMessageBoxFeedback>([this] { return m_mainFrame.get(); })),
      m_loadProgress(std::make_unique<CLoadProgress>([this] { return m_mainFrame.get(); }, *m_messageBoxes)),
      m_recent(res::kRecentFiles, m_settings),
      m_findHistory(res::kFindHistory, m_settings, CRecentFileList::kPatternGroup),
      m_kept(m_settings),
      m_openDialog([this](QWidget* parent) { return DefaultOpenDialog(parent, m_openFolder); })
{
}

void CKeloApp::SetFeedback(CUserFeedback* feedback)
{
    // The pointer is dereferenced at once, so it must not be null.
    m_loadProgress->SetFeedback(*feedback);
}

CKeloApp::~CKeloApp()
{
    // Without a main window, as when InitInstance was not called, there is no geometry or bar
    // state to read, and the kept settings stay untouched.
    if (m_mainFrame)
        SaveKept();
    // The windows go first: their views belong to the documents' groups.
    m_mainFrame.reset();
    // The release that a closing window queues is bound to this object and would not run after its
    // end, so the groups are cleared by hand.
    m_groups.clear();
}

// False means that nothing opened and no window is there after the messages were shown. A start
// with neither files nor standard input counts as opened and shows an empty main window.
bool CKeloApp::InitInstance(const std::vector<std::string>& files, bool utf8, bool standardInput)
{
    std::setlocale(LC_ALL, "");
    CKeptIconStyle::Install();
    const KeptValues kept = m_kept.Load();
    m_viewDefaults = kept.view;
    m_bKeptUtf8 = kept.view.m_bUtf8;
    // Remembers that UTF-8 is on only because of the argument. Kept off and asked for: the views
    // start with it on, but SaveKept writes off again. Kept on and asked for: this stays false, so
    // a later switch to off is saved like any other change.
    m_bUtf8ForThisRun = utf8 && !m_bKeptUtf8;
    m_viewDefaults.m_bUtf8 = m_bKeptUtf8 || utf8;
    m_recent.Load();
    m_findHistory.Load();
    m_viewDefaults.m_findHistory = m_findHistory.Entries();
    // The history is saved at each pattern, not with the other settings at exit. The last
    // assignment brings the defaults up to date with what Add did to the list.
    m_viewDefaults.m_rememberPattern = [this](const std::string& pattern) {
        m_findHistory.Add(pattern);
        m_findHistory.Save();
        m_viewDefaults.m_findHistory = m_findHistory.Entries();
    };
    // The targets and the tables must stay in the same order, from the view outwards to the
    // application. The list is built afresh at each call, so it follows the active window; without
    // one, the first two are null. The router exists before the main window, which takes a
    // reference to it, hence the test of m_mainFrame.
    m_router = std::make_unique<CCommandRouter>(
        [this]() -> std::vector<CCommandTarget*> {
            CChildFrame* child = m_mainFrame ? m_mainFrame->ActiveChild() : nullptr;
            return {child ? child->ActiveView() : nullptr, child, m_mainFrame.get(), this};
        },
        CCommandRouter::Tables{&CKeloView::kCommands, &CChildFrame::kCommands, &CMainFrame::kCommands, &kCommands},
        this);
    // False stands for a file that failed to open. A read the user stopped gives true although no
    // document came of it.
    m_mainFrame = std::make_unique<CMainFrame>(*m_router, m_recent, [this](const std::string& path) {
        return OpenDocumentPath(path) != nullptr || !m_bLoadGivenUp;
    });
    // Comes before the window is shown and before any file opens, so that the first show already
    // has the kept size and bars.
    ApplyKept(kept);

    bool opened = files.empty() && !standardInput;
    for (const std::string& file : files) {
        // The |= evaluates its right side even when opened is already true, so one good file does
        // not keep the next from being tried. A file that fails is passed over too; only a read
        // given up ends the loop, and with it the reading of standard input.
        opened |= OpenDocumentPath(file) != nullptr;
        if (m_bLoadGivenUp)
            break;
    }
    if (standardInput && !m_bLoadGivenUp)
        opened |= OpenStream(STDIN_FILENO) != nullptr;
    if (!opened) {
        // What went wrong is shown first. While it is up, a later start may
        // have handed over a file that opened: then the program goes on.
        m_messageBoxes->ShowPending();
        if (m_mainFrame->MdiArea().subWindowList().isEmpty())
            return false;
    }
    m_mainFrame->show();
    m_router->UpdateAll();
    return true;
}

// A window on the file's document, or none. The windows of a document that
// is closing have left the document area while their views wait to go, so
// that such a file opens anew.
QMdiSubWindow* CKeloApp::WindowOnFile(const std::string& path) const
{
    // Both sides go through Canonical, so a file opened by way of a link is found under its real
    // name as well. Streams are left out, whatever their PathName says.
    const std::string wanted = Canonical(path);
    for (QMdiSubWindow* window : m_mainFrame->MdiArea().subWindowList()) {
        auto* child = qobject_cast<CChildFrame*>(window->widget());
        if (child && !child->Group().Document().IsStream() && Canonical(child->Group().Document().PathName()) == wanted)
            return window;
    }
    return nullptr;
}

CKeloDoc* CKeloApp::OpenDocumentFile(const QString& path)
{
    // encodeName gives the bytes the file system uses for the name; from here on paths are bytes,
    // as those from the command line are.
    return OpenDocumentPath(QFile::encodeName(path).toStdString());
}

CKeloDoc* CKeloApp::OpenDocumentPath(const std::string& path)
{
    QMdiArea& mdi = m_mainFrame->MdiArea();
    // Has to be read before AddDocumentWindow makes the new window the active one. With no window
    // open, the value from the last time stands, so closing a maximized window and opening another
    // file gives a maximized window again.
    if (QMdiSubWindow* active = mdi.currentSubWindow())
        m_bMaximizeNew = active->isMaximized();

    // Cleared at each call, so that callers see the outcome of this file and not of an earlier
    // one.
    m_bLoadGivenUp = false;
    QMdiSubWindow* window = WindowOnFile(path);
    if (window) {
        mdi.setActiveSubWindow(window);
    } else {
        auto loaded = std::make_unique<CKeloDoc>(*m_loadProgress, m_documentIo);
        std::error_code ignored;
        // The document gets an absolute name without dots, /data/./a.bin becoming /data/a.bin, but
        // links stay in it; they are resolved only for the comparison in WindowOnFile.
        if (!loaded->OnOpenDocument(std::filesystem::absolute(path, ignored).lexically_normal().string())) {
            // Read now, because the document is destroyed on return.
            m_bLoadGivenUp = loaded->GivenUp();
            return nullptr;
        }
        window = AddDocumentWindow(std::move(loaded));
        m_recent.Add(qobject_cast<CChildFrame*>(window->widget())->Group().Document().PathName());
        m_recent.Save();
        m_mainFrame->UpdateRecentFiles();
    }
    ShowOpenedWindow(window);
    return &qobject_cast<CChildFrame*>(window->widget())->Group().Document();
}

// A stream has no path to find it by again, so no open window is looked for and the recent files
// stay as they are.
CKeloDoc* CKeloApp::OpenStream(int fd)
{
    if (QMdiSubWindow* active = m_mainFrame->MdiArea().currentSubWindow())
        m_bMaximizeNew = active->isMaximized();
    auto loaded = std::make_unique<CKeloDoc>(*m_loadProgress, m_documentIo);
    if (!loaded->OpenStream(fd))
        return nullptr;
    QMdiSubWindow* window = AddDocumentWindow(std::move(loaded));
    ShowOpenedWindow(window);
    return &qobject_cast<CChildFrame*>(window->widget())->Group().Document();
}

QMdiSubWindow* CKeloApp::AddDocumentWindow(std::unique_ptr<CKeloDoc> document)
{
    // The group takes over the document and is stored before the frame is made, because the frame
    // refers to it. Each group sits behind its own pointer, so its address holds when the vector
    // grows or others are erased.
    m_groups.push_back(std::make_unique<CViewGroup>(std::move(document)));
    QMdiSubWindow* window = m_mainFrame->AddChild(NewChildFrame(*m_groups.back()));
    m_mainFrame->MdiArea().setActiveSubWindow(window);
    return window;
}

void CKeloApp::ShowOpenedWindow(QMdiSubWindow* window)
{
    // Also reached for a file that was open already: its window is then maximized if the one
    // active before it was.
    if (m_bMaximizeNew)
        window->showMaximized();
    m_mainFrame->UpdateMenus();
    m_mainFrame->UpdateTitles();
    m_router->ScheduleUpdate();
}

void CKeloApp::OpenHandedFiles(const std::vector<std::string>& files)
{
    // A file that fails does not stop the rest; a read given up does. The main window comes to the
    // front in either case.
    for (const std::string& file : files)
        if (!OpenDocumentPath(file) && m_bLoadGivenUp)
            break;
    m_mainFrame->raise();
    m_mainFrame->activateWindow();
    // A warning that is up stays in front of the window it belongs to.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

CChildFrame* CKeloApp::NewChildFrame(CViewGroup& group)
{
    auto* child = new CChildFrame(group, m_viewDefaults);
    // The signal comes from inside the frame's destruction, so the sweep waits for the event loop,
    // when the frame is gone and Views() can be relied on. Using this as the context drops both
    // the connection and the timer if the application object goes first.
    connect(child, &QObject::destroyed, this,
            [this] { QTimer::singleShot(0, this, [this] { ReleaseClosedDocuments(); }); });
    return child;
}

// A document whose last window closed is closed too.
void CKeloApp::ReleaseClosedDocuments()
{
    // Erasing a group destroys its document as well. With two windows on one document, closing one
    // leaves the other's view in the group, and the document stays open.
    m_groups.erase(
        std::remove_if(m_groups.begin(), m_groups.end(), [](const auto& group) { return group->Views().empty(); }),
        m_groups.end());
    if (m_router)
        m_router->ScheduleUpdate();
}

void CKeloApp::ApplyKept(const KeptValues& kept)
{
    m_openFolder = kept.openFolder;
    // A geometry or state that does not restore leaves the window as made.
    if (!kept.geometry.isEmpty())
        m_mainFrame->restoreGeometry(kept.geometry);
    if (!kept.state.isEmpty())
        m_mainFrame->restoreState(kept.state);
    // restoreState also sets whether tool bars and docks show, so the kept switches are applied
    // after it and have the last word.
    m_mainFrame->ToolBar()->setVisible(kept.toolBar);
    m_mainFrame->statusBar()->setVisible(kept.statusBar);
    m_mainFrame->InspectorDock()->setVisible(kept.inspector);
}

void CKeloApp::SaveKept()
{
    KeptValues values;
    values.view = m_viewDefaults;
    // UTF-8 asked for by the command line and still on is this run's.
    if (m_bUtf8ForThisRun && values.view.m_bUtf8)
        values.view.m_bUtf8 = m_bKeptUtf8;
    values.geometry = m_mainFrame->saveGeometry();
    values.state = m_mainFrame->saveState();
    values.toolBar = m_mainFrame->ToolBarShown();
    // isHidden tells whether the bar itself was switched off. isVisible would also be false when
    // only the main window is closed, as it may be at exit, and the bar would then be saved as
    // off.
    values.statusBar = !m_mainFrame->statusBar()->isHidden();
    values.inspector = m_mainFrame->InspectorShown();
    values.openFolder = m_openFolder;
    m_kept.Save(values);
}

void CKeloApp::OnFileOpen()
{
    const QStringList files = m_openDialog(m_mainFrame.get());
    // The dialog starts where the files came from next time.
    if (!files.isEmpty())
        m_openFolder = QFileInfo(files.front()).absolutePath();
    // Files selected beyond kMaxFilesPerOpen are not opened.
    for (int i = 0; i < std::min<int>(static_cast<int>(files.size()), res::kMaxFilesPerOpen); ++i)
        if (!OpenDocumentFile(files[i]) && m_bLoadGivenUp)
            break;
}

// An entry that no longer opens leaves the list; the user has been told why.
// One whose read the user gave up stays.
void CKeloApp::OpenRecentFile(std::string path)
{
    if (OpenDocumentPath(path) || m_bLoadGivenUp)
        return;
    // The path is taken by value because OpenRecentEntry passes an element of the list itself: a
    // reference would point at the very string that Remove takes out.
    m_recent.Remove(path);
    m_recent.Save();
    m_mainFrame->UpdateRecentFiles();
}

// The preview of the active view's page. The view says when its flags
// change, and the page and the check boxes follow.
void CKeloApp::OnFilePrintPreview()
{
    CKeloView* view = ActiveView();
    if (!view || m_mainFrame->InPreview())
        return;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    PreparePrinter(*printer, view->Printing());
    // Turns null when the view is destroyed. The preview can outlive the view, so its callbacks
    // test this before they use it.
    const QPointer<CKeloView> target(view);
    auto* preview = new CPrintPreview(std::move(printer), [target](QPrinter& printer) {
        if (target)
            PrintDisplayPage(printer, target->Display(), target->Printing());
    });
    // The check boxes are the commands of the view that started the preview,
    // whatever window the hidden document area counts as active meanwhile.
    connect(preview, &CPrintPreview::CheckBoxClicked, this, [target](int id) {
        if (target)
            target->OnCommand(id);
    });
    // The view is the sender here and so still alive, which is why target goes untested. With the
    // preview as context, the connection ends when the preview does.
    connect(view, &CKeloView::PrintSettingsChanged, preview, [preview, target] {
        preview->Refresh(target->m_bLandscape);
        preview->SetChecks(target->m_bLandscape, target->m_bInColour);
    });
    connect(preview, &CPrintPreview::Closed, this, [this] { m_mainFrame->EndPreview(); });
    connect(preview, &CPrintPreview::PrintRequested, this, [this, target] {
        // The preview closes even when its view has gone; then nothing is printed.
        m_mainFrame->EndPreview();
        if (target)
            target->OnCommand(ID_FILE_PRINT);
    });
    // The status bar names the page on view.
    connect(preview, &CPrintPreview::PagesShown, this, [this, preview] {
        if (m_mainFrame->Preview() == preview)
            m_mainFrame->SetIdleMessage(preview->PageText());
    });
    preview->SetChecks(view->m_bLandscape, view->m_bInColour);
    m_mainFrame->BeginPreview(preview);
    // PagesShown is passed over until the main window knows this preview, so the first page text
    // is set by hand after BeginPreview.
    m_mainFrame->SetIdleMessage(preview->PageText());
}

void CKeloApp::OnAppAbout()
{
    CAboutDlg about(ProgramIcon(), m_mainFrame.get());
    about.exec();
}

void CKeloApp::OnWindowNew()
{
    CChildFrame* active = m_mainFrame->ActiveChild();
    if (!active)
        return;
    // Read before AddChild, after which the new window may be the current one. The new frame joins
    // the active window's group, so both show one document and nothing is loaded again.
    const bool maximized = m_mainFrame->MdiArea().currentSubWindow()->isMaximized();
    QMdiSubWindow* window = m_mainFrame->AddChild(NewChildFrame(active->Group()));
    if (maximized)
        window->showMaximized();
    m_mainFrame->UpdateTitles();
}

CKeloView* CKeloApp::ActiveView() const
{
    CChildFrame* child = m_mainFrame ? m_mainFrame->ActiveChild() : nullptr;
    return child ? child->ActiveView() : nullptr;
}

// Commands that need no document are enabled throughout, while a new window and the preview depend
// on the active window. The recent file ids form one run of kRecentFiles numbers with a single
// handler, which works out the entry from the id.
const CCommandTable<CKeloApp> CKeloApp::kCommands =
    Table{
        {ID_APP_ABOUT, Table::Call<&CKeloApp::OnAppAbout>, Table::Enabled, false},
        {ID_FILE_OPEN, Table::Call<&CKeloApp::OnFileOpen>, Table::Enabled, false},
        // A document exists only as a loaded file: New opens nothing.
        {ID_FILE_NEW, [](CKeloApp&, int) {}, Table::Enabled, false},
        {ID_APP_EXIT, [](CKeloApp& a, int) { a.m_mainFrame->close(); }, Table::Enabled, false},
        {ID_WINDOW_NEW, Table::Call<&CKeloApp::OnWindowNew>, EnabledWithActiveWindow, false},
        {ID_FILE_PRINT_SETUP, [](CKeloApp& a, int) { RunPrintSetup(a.m_mainFrame.get()); }, Table::Enabled, false},
        {ID_FILE_PRINT_PREVIEW, Table::Call<&CKeloApp::OnFilePrintPreview>, EnabledWithActiveWindow, false},
        // Keys of the standard table whose commands would change a file:
        // nothing runs them, and they show as off.
        {ID_FILE_SAVE, nullptr, Table::Disabled, false},
        {ID_EDIT_CUT, nullptr, Table::Disabled, false},
        {ID_EDIT_PASTE, nullptr, Table::Disabled, false},
        {ID_EDIT_UNDO, nullptr, Table::Disabled, false},
    }
        .With(
            std::views::iota(ID_FILE_MRU_FILE1, ID_FILE_MRU_FILE1 + res::kRecentFiles),
            [](CKeloApp& a, int id) { a.OpenRecentEntry(id); }, EnabledWithRecentEntry, false);

void CKeloApp::OpenRecentEntry(int id)
{
    // The third id gives index 2 and needs a list of at least three entries. An id below the first
    // would wrap round to a huge index, so the one comparison covers both ends.
    const auto index = static_cast<size_t>(id - ID_FILE_MRU_FILE1);
    if (index < m_recent.Entries().size())
        OpenRecentFile(m_recent.Entries()[index]);
}

void CKeloApp::EnabledWithActiveWindow(const CKeloApp& app, CCommandUI& ui)
{
    // The document area hidden behind a preview can still have an active window, so the preview is
    // tested for separately.
    ui.enabled = app.m_mainFrame && app.m_mainFrame->ActiveChild() && !app.m_mainFrame->InPreview();
}

void CKeloApp::EnabledWithRecentEntry(const CKeloApp& app, CCommandUI& ui)
{
    // The same bound as in OpenRecentEntry: with three entries the first three ids are on and the
    // rest off.
    ui.enabled = static_cast<size_t>(ui.id - ID_FILE_MRU_FILE1) < app.m_recent.Entries().size();
}
