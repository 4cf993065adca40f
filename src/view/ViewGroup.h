#pragma once

#include "doc/KeloDoc.h"

#include <memory>
#include <vector>

class CKeloView;
class CUserFeedback;

// A document with the views that show it: every window and splitter pane on
// one file. It lives as long as it has views.
class CViewGroup {
public:
    CViewGroup(std::unique_ptr<CKeloDoc> document);
    CViewGroup(const CViewGroup&) = delete;
    CViewGroup& operator=(const CViewGroup&) = delete;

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

private:
    void TellGivenUp() const;

    std::unique_ptr<CKeloDoc> m_document;
    std::vector<CKeloView*> m_views;
};
