#pragma once

#include "doc/KeloDoc.h"

#include <functional>
#include <memory>
#include <vector>

class CFileWatch;
class CStreamWatch;
class CKeloView;
class CUserFeedback;

// A document with the views that show it: every window and splitter pane on
// one file. It lives as long as it has views.
class CViewGroup {
public:
    CViewGroup(std::unique_ptr<CKeloDoc> document);
    CViewGroup(const CViewGroup&) = delete;
    CViewGroup& operator=(const CViewGroup&) = delete;
    ~CViewGroup();

    [[nodiscard]] CKeloDoc& Document() const { return *m_document; }
    [[nodiscard]] const std::vector<CKeloView*>& Views() const { return m_views; }

    void Attach(CKeloView* view);
    void Detach(CKeloView* view);

    // Reads the file again and hands the new bytes to every view, each keeping
    // its own mode and position; no view keeps the old bytes. A reload the
    // user gives up leaves every view as it was, and the status bar says so.
    void Refresh();
    // Repaints every view completely.
    void UpdateAllViews();
    // Looks at the file on disk, as its watch does when it may have changed.
    // While a view follows it, bytes added are taken and a file cut shorter
    // or replaced is read again from the start; otherwise every view is told
    // what changed and nothing moves. Put off while a view runs a long step.
    void LookAtDisk();

private:
    [[nodiscard]] bool AnyFollows() const;
    // Takes the bytes `take` adds to the document into every view; following
    // views that showed the end go to the new end.
    void TakeGrowth(const std::function<void()>& take);
    // Reads what a stream has given into every view.
    void TakeStream();
    void TellGivenUp() const;

    std::unique_ptr<CKeloDoc> m_document;
    std::vector<CKeloView*> m_views;
    std::unique_ptr<CFileWatch> m_watch;         // none for a document without a file
    std::unique_ptr<CStreamWatch> m_streamWatch; // for a stream while more may come
    bool m_bReading = false;                     // while the file is read again
};
