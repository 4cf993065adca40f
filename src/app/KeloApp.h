#pragma once

#include "app/KeptSettings.h"
#include "app/RecentFileList.h"
#include "doc/KeloDoc.h"
#include "platform/CommandTableTarget.h"
#include "platform/UserFeedback.h"
#include "view/ViewDefaults.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class CChildFrame;
class CCommandRouter;
class CKeloView;
class CLoadProgress;
class CMainFrame;
class CMessageBoxFeedback;
class CViewGroup;
class QMdiSubWindow;

// The application: settings, the open documents and their windows, the main
// window, and every way of opening a file.
class CKeloApp final : public QObject, public CCommandTableTarget<CKeloApp> {
    Q_OBJECT
public:
    // Asks the user for files to open.
    using OpenDialog = std::function<QStringList(QWidget* parent)>;

    CKeloApp();
    ~CKeloApp() override;

    // Starts the program for the files of the command line, and with
    // standardInput for standard input; false when files or standard input
    // were asked for and none of them opened, which ends the program. With
    // utf8 the windows show text as UTF-8 characters.
    bool InitInstance(const std::vector<std::string>& files, bool utf8 = false, bool standardInput = false);
    // Opens the file, or activates its window when it is open already; null
    // when it could not be loaded (the user has been told why) or the user
    // gave its read up (LoadGivenUp). The path is its bytes, which need not
    // be UTF-8.
    CKeloDoc* OpenDocumentPath(const std::string& path);
    // The same for a name that Qt gives (the open dialog).
    CKeloDoc* OpenDocumentFile(const QString& path);
    // Whether the user gave up the read of the last file asked for: the
    // files asked for with it are not opened either.
    [[nodiscard]] bool LoadGivenUp() const { return m_bLoadGivenUp; }
    // Opens a window on the stream of the descriptor (standard input), with
    // what it has given so far; null when it cannot be read (the user has
    // been told why). It is not a file: it joins no recent-file list.
    CKeloDoc* OpenStream(int fd);
    // Opens the files another start of Kelo handed over and brings the main
    // window to the front.
    void OpenHandedFiles(const std::vector<std::string>& files);
    // Opens the files the open dialog returns, at most 100.
    void OnFileOpen();
    void OnAppAbout();
    // Another window on the active document.
    void OnWindowNew();
    void OnFilePrintPreview();

    [[nodiscard]] CMainFrame& MainFrame() const { return *m_mainFrame; }
    [[nodiscard]] CCommandRouter& Router() const { return *m_router; }
    [[nodiscard]] CKeloView* ActiveView() const;
    [[nodiscard]] const CRecentFileList& RecentFiles() const { return m_recent; }
    [[nodiscard]] const CRecentFileList& FindHistory() const { return m_findHistory; }
    void SetOpenDialog(OpenDialog dialog) { m_openDialog = std::move(dialog); }
    // Where load failures are reported: a message box once the failed
    // operation has returned, unless replaced.
    void SetFeedback(CUserFeedback* feedback);
    // How the documents opened from now on reach the file system.
    void SetDocumentIo(CKeloDoc::Io io) { m_documentIo = std::move(io); }

    // Opening, the recent files, printer set-up, preview, new windows, About
    // and Exit; and the keys of commands a viewer has none of, kept off.
    static const CCommandTable<CKeloApp> kCommands;

    ViewDefaults m_viewDefaults;
    bool m_bMaximizeNew = true;

private:
    // Puts the kept values in place: the view settings, then the window's.
    void ApplyKept(const KeptValues& kept);
    // Writes what is to be kept, where it changed.
    void SaveKept();
    CChildFrame* NewChildFrame(CViewGroup& group);
    // A window on a document just loaded, made the active one.
    QMdiSubWindow* AddDocumentWindow(std::unique_ptr<CKeloDoc> document);
    // The window settings and menus after a window was opened or activated.
    void ShowOpenedWindow(QMdiSubWindow* window);
    [[nodiscard]] QMdiSubWindow* WindowOnFile(const std::string& path) const;
    void ReleaseClosedDocuments();
    // Takes a copy: the entry it is given may leave the list.
    void OpenRecentFile(std::string path);
    // The recent-file command's entry, when the list has one.
    void OpenRecentEntry(int id);
    // For the commands that work on the active window, not while it is
    // previewed.
    static void EnabledWithActiveWindow(const CKeloApp& app, CCommandUI& ui);
    static void EnabledWithRecentEntry(const CKeloApp& app, CCommandUI& ui);

    std::unique_ptr<CMessageBoxFeedback> m_messageBoxes;
    // What the documents report to; it passes failures on.
    std::unique_ptr<CLoadProgress> m_loadProgress;
    CKeloDoc::Io m_documentIo;
    bool m_bLoadGivenUp = false;
    CSettingsFile m_settings; // the one file both lists are kept in
    CRecentFileList m_recent;
    CRecentFileList m_findHistory; // the patterns searched for last
    CKeptSettings m_kept;
    // The UTF-8 switch as the settings hold it: a start with --utf8 turns
    // the view on for that run only.
    bool m_bKeptUtf8 = false;
    bool m_bUtf8ForThisRun = false;
    QString m_openFolder; // where the open dialog starts
    std::unique_ptr<CCommandRouter> m_router;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::vector<std::unique_ptr<CViewGroup>> m_groups;
    OpenDialog m_openDialog;
};
