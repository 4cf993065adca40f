#pragma once

#include "platform/CommandTarget.h"

#include <QWidget>

class CKeloView;
class CSplitterWindow;
class CViewGroup;
struct ViewDefaults;

// The window of one document inside the main window: a splitter of views.
class CChildFrame final : public QWidget, public CCommandTarget {
    Q_OBJECT
public:
    CChildFrame(CViewGroup& group, ViewDefaults& defaults, QWidget* parent = nullptr);
    ~CChildFrame() override;

    [[nodiscard]] CViewGroup& Group() const { return m_group; }
    [[nodiscard]] CSplitterWindow& Splitter() const { return *m_splitter; }
    [[nodiscard]] CKeloView* ActiveView() const;

    [[nodiscard]] bool HandlesCommand(int id) const override;
    void OnCommand(int id) override;

private:
    CKeloView* MakeView(QWidget* parent);

    CViewGroup& m_group;
    ViewDefaults& m_defaults;
    CSplitterWindow* m_splitter;
};
