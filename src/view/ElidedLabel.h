#pragma once

#include <QLabel>

// A label of one line that shows as much of its text as its width holds, cut
// in the middle where it is too wide: the start and the end stay, with an
// ellipsis between them. It asks for no more width than a few dozen
// characters, so that a long text does not widen its window. The whole text
// is its tool tip, and what is copied of it is whole: a selection that takes
// in the ellipsis copies the characters it stands for.
class CElidedLabel final : public QLabel {
    Q_OBJECT
public:
    explicit CElidedLabel(QWidget* parent = nullptr);

    void SetWholeText(const QString& text);
    [[nodiscard]] const QString& WholeText() const { return m_whole; }
    // The part of the whole text that the selection shows.
    [[nodiscard]] QString SelectedWholeText() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void Elide();
    [[nodiscard]] qsizetype WholeIndex(qsizetype shownIndex) const;
    void CopySelection() const;

    QString m_whole;
    // What is shown: the first m_left characters of the whole text, then,
    // when it is cut, the ellipsis and its last m_right characters.
    qsizetype m_left = 0;
    qsizetype m_right = 0;
    bool m_cut = false;
};
