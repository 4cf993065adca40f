#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QPushButton;

// A bar across the top of a view that says the file changed on disk, with a
// button that reads it again. It takes no focus from the view and moves
// nothing: the view shows what it showed until the user asks.
class CChangeBar final : public QFrame {
    Q_OBJECT
public:
    CChangeBar(std::function<void()> reload, QWidget* parent);

    // Shows the bar with the text, or hides it for an empty one.
    void Say(const QString& text);
    [[nodiscard]] QString Text() const;
    [[nodiscard]] QPushButton* ReloadButton() const { return m_button; }
    // In the view's light or dark colours.
    void SetDark(bool dark);

private:
    QLabel* m_label;
    QPushButton* m_button;
};
