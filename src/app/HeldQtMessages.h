#pragma once

#include <QtGlobal>

#include <iosfwd>
#include <string>
#include <vector>

// Keeps what Qt would write on standard error (its warnings and notes) for as
// long as it lives, so that a print switch that works says nothing but its
// own words. Release writes what was kept, for a switch that failed, where it
// may tell why. A fatal message goes out at once, after those kept.
class HeldQtMessages {
public:
    HeldQtMessages();
    ~HeldQtMessages();
    HeldQtMessages(const HeldQtMessages&) = delete;
    HeldQtMessages& operator=(const HeldQtMessages&) = delete;

    // Writes the messages kept so far, one a line, and forgets them.
    void Release(std::ostream& out);

private:
    static void Keep(QtMsgType type, const QMessageLogContext& context, const QString& message);

    QtMessageHandler m_previous;
    std::vector<std::string> m_messages;
};
