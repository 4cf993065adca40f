#pragma once

#include "doc/KeloDoc.h"
#include "engine/BytesPerRow.h"
#include "engine/FileDisplay.h"
#include "platform/CommandTableTarget.h"
#include "platform/ViewWindow.h"
#include "print/PrintJob.h"
#include "view/ViewDefaults.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>
#include <optional>

class CDeviceContext;
class QKeyEvent;
class CChangeBar;
class CFindAllPane;
class CViewGroup;
class CQtDeviceContext;
class CScrollInput;

// One window on a document: a scroll area whose viewport the file display
// paints completely on every paint.
class CKeloView : public QAbstractScrollArea, public CViewWindow, public CCommandTableTarget<CKeloView> {
    Q_OBJECT
public:
    // Asks the user for a font, starting from the given one; none on Cancel.
    using FontChooser = std::function<std::optional<QFont>(const QFont& initial, bool forPrinter)>;
    // Asks the user how and where to print, setting the printer up; false on
    // Cancel.
    using PrintChooser = std::function<bool(QPrinter& printer, QWidget* parent)>;
    // Asks the user a yes/no question; true for Yes.
    using Question = std::function<bool(QWidget* parent, const QString& title, const QString& text)>;

    CKeloView(CViewGroup& group, ViewDefaults& defaults, QWidget* parent = nullptr);
    ~CKeloView() override;

    // Takes the shared settings and the document's bytes; the view then shows
    // the file from its start in the detected mode.
    void OnInitialUpdate();
    // Writes the view's settings back to the shared ones and selects the
    // screen font.
    void OnPrepareDC(CQtDeviceContext& dc);
    void OnDraw(CDeviceContext& dc);

    [[nodiscard]] CKeloDoc& Document() const;
    [[nodiscard]] CViewGroup& Group() const { return m_group; }
    void SetFontChooser(FontChooser chooser) { m_chooseFont = std::move(chooser); }
    void SetPrintChooser(PrintChooser chooser) { m_choosePrint = std::move(chooser); }
    void SetQuestion(Question ask) { m_ask = std::move(ask); }

    // The view's own commands.
    static const CCommandTable<CKeloView> kCommands;

    // The key code of a key press: the key plus 0x2000 for Shift, 0x4000 for
    // Ctrl and 0x1000 for Alt.
    [[nodiscard]] static int KeyCode(int virtualKey, Qt::KeyboardModifiers modifiers);
    // The key code of a key that the view handles itself, or 0 for a key
    // that is not the view's.
    [[nodiscard]] static int OwnKeyCode(const QKeyEvent& event);
    [[nodiscard]] CFileDisplay& Display() const { return *m_pDisplay; }
    // The screen font of the view's settings at this screen's resolution.
    [[nodiscard]] QFont ScreenFont() const;
    // The printer font and the two print flags of the view.
    [[nodiscard]] PrintSettings Printing() const;
    // Runs a step of the user's that may take long (see CLongStep); false
    // when the user gave it up with Escape, which leaves the top as it was.
    bool RunStep(const std::function<void()>& step);
    // Whether a step runs: the bytes may not change under it.
    [[nodiscard]] bool InStep() const { return m_nSteps > 0; }

    // Whether the view follows its file: bytes added to it are shown as they
    // come, and while the window shows the end it moves to the new end.
    [[nodiscard]] bool Follows() const { return m_bFollow; }
    void SetFollow(bool on);
    // The bar above the view says what changed on disk; None takes it away.
    void ShowDiskChange(CKeloDoc::DiskChange change);
    [[nodiscard]] const CChangeBar& ChangeBar() const { return *m_changeBar; }
    // The status bar says for a while that the followed file was read again.
    void FollowReread();
    // The pane Find All lists the lines in: the one of the view's window.
    // Without one the command is disabled.
    void SetFindAllPane(CFindAllPane* pane);
    [[nodiscard]] bool HasFindAllPane() const { return !m_findAll.isNull(); }
    // Light text on the dark table, or the light table; the change bar and the
    // panes that follow the view take the same colours.
    void SetDark(bool dark);

signals:
    // The landscape or colour flag changed: a preview lays its page out again.
    void PrintSettingsChanged();
    // The display took new bytes: the file's grown bytes (the old ones their
    // start), or else bytes read again.
    void BytesChanged(bool grown);
    // The view painted: what the status bar's panes say of it may have changed.
    void Drawn();
    // The view took the dark table, or the light one.
    void DarkChanged(bool dark);

public:
    // CViewWindow
    [[nodiscard]] Rect ClientRect() const override;
    void InvalidateAll() override;
    void SetScrollBar(ScrollBarKind bar, const ScrollBarState& state) override;
    [[nodiscard]] Colour WindowColour() const override;
    bool SetClipboardText(const std::string& bytes) override;

    std::unique_ptr<CFileDisplay> m_pDisplay;
    QString m_strScreenFace;
    int m_nScreenSize = 0;
    QString m_strPrinterFace;
    int m_nPrinterSize = 0;
    bool m_bDragging = false;
    bool m_bLandscape = false;
    bool m_bInColour = false;
    bool m_bHideNulls = false;
    bool m_bUtf8 = false;
    bool m_bDark = false;
    bool m_bFollow = false;
    int m_nBytesPerRow = BytesPerRow::kFit;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Shows the tool tip of the cell under the pointer.
    bool viewportEvent(QEvent* event) override;
    // The display repaints everything itself; nothing is scrolled by pixels.
    void scrollContentsBy(int dx, int dy) override;

private:
    // Changes the screen font's size, never below one point.
    void StepScreenFont(int tenthsOfPoint);
    void FlipHideNulls();
    void FlipUtf8();
    void FlipDark();
    void SetBytesPerRow(int bytesPerRow);
    void FlipFollow();
    // Keeps the change bar across the top, above the viewport.
    void PlaceChangeBar();
    void FlipPrintSetting(bool& flag);
    // The status bar's word on the file: cut shorter on disk, or its lines
    // still being counted (the view paints again until they are).
    void TellFileState();
    void FindAgain(bool forward);
    void ChooseScreenFont();
    void ChoosePrinterFont();
    void OnEditFind();
    void OnFindNextMarked();
    // Lists the lines holding a hit of the pattern in the window's pane; the
    // status bar says why not when the pattern does not compile.
    void OnFindAll();
    // One search step; a beep when nothing further matches.
    bool Search();
    void OnEditGoto();
    void OnEditGotoOffset();
    // Copies the selection, as its bytes or as hexadecimal text; a large one
    // only once the user says yes.
    void CopySelection(bool asHex);
    void OnViewProperties();
    void OnFilePrint();
    [[nodiscard]] static std::optional<QFont> DefaultFontChooser(const QFont& initial, bool forPrinter);
    // The print dialog.
    [[nodiscard]] static bool DefaultPrintChooser(QPrinter& printer, QWidget* parent);
    // A message box with Yes and No.
    [[nodiscard]] static bool DefaultQuestion(QWidget* parent, const QString& title, const QString& text);

    CViewGroup& m_group;
    FontChooser m_chooseFont;
    PrintChooser m_choosePrint;
    Question m_ask;
    ViewDefaults& m_defaults;
    CScrollInput* m_scrollInput;
    QString m_toldState; // what the status bar was last told of the file
    QString m_notice;    // a word on the file the status bar says for a while
    static constexpr int kNoticeMs = 5000;
    QTimer m_noticeTime;
    CChangeBar* m_changeBar;
    QPointer<CFindAllPane> m_findAll;
    int m_nSteps = 0;
    static constexpr int kCountWatchMs = 200;
    QTimer m_countWatch; // paints again while the lines are counted
    // The hits of the pattern are counted in slices between events.
    static constexpr int kHitSliceMs = 8;
    static constexpr std::int64_t kHitSliceBytes = 256 << 10;
    static constexpr int kHitTellMs = 100;
    QTimer m_hitCountTime;
    QElapsedTimer m_hitTold; // since the count was last told
    void CountHitsSlice();
    // The current hit's number and the count, while it is on view.
    [[nodiscard]] QString HitTallyText() const;
};
