#pragma once

#include "platform/CommandTableTarget.h"

#include <QWidget>

class CFindAllPane;
class CKeloView;
class CSplitterWindow;
class CViewGroup;
struct ViewDefaults;

// The window of one document inside the main window: a splitter of views,
// and under them the pane of the lines Find All lists, hidden until it runs.
class CChildFrame final : public QWidget, public CCommandTableTarget<CChildFrame> {
    Q_OBJECT
public:
    CChildFrame(CViewGroup& group, ViewDefaults& defaults, QWidget* parent = nullptr);
    ~CChildFrame() override;

    [[nodiscard]] CViewGroup& Group() const { return m_group; }
    [[nodiscard]] CSplitterWindow& Splitter() const { return *m_splitter; }
    [[nodiscard]] CKeloView* ActiveView() const;
    [[nodiscard]] CFindAllPane& FindAllPane() const { return *m_findAll; }

    // Split and the pane keys.
    static const CCommandTable<CChildFrame> kCommands;

signals:
    // One of the frame's views painted.
    void ViewDrawn();
    // One of the frame's views took the dark colours or the light ones.
    void ViewDarkChanged();

private:
    CKeloView* MakeView(QWidget* parent);

    CViewGroup& m_group;
    ViewDefaults& m_defaults;
    CFindAllPane* m_findAll; // made before the splitter's first view, which takes it
    CSplitterWindow* m_splitter;
};
