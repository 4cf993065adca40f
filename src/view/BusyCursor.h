#pragma once

#include <QElapsedTimer>

// The wait cursor for work that blocks the window: shown once the work has
// taken a quarter of a second, for as long as the object lives. Long work
// calls Poll now and then.
class CBusyCursor {
public:
    // How long work may block the window before it shows that it is busy.
    static constexpr qint64 kPatienceMs = 250;

    CBusyCursor();
    CBusyCursor(const CBusyCursor&) = delete;
    CBusyCursor& operator=(const CBusyCursor&) = delete;
    ~CBusyCursor();

    void Poll();
    // Shows the cursor now, for work known to be long.
    void Show();
    [[nodiscard]] bool Shown() const { return m_shown; }

private:
    QElapsedTimer m_timer;
    bool m_shown = false;
};
