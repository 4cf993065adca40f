#include "app/HeldQtMessages.h"

#include <QString>

#include <iostream>

namespace {
// The one that keeps the messages; Qt's handler is a plain function.
HeldQtMessages* g_holder = nullptr;
} // namespace

HeldQtMessages::HeldQtMessages() : m_previous(qInstallMessageHandler(&HeldQtMessages::Keep))
{
    g_holder = this;
}

HeldQtMessages::~HeldQtMessages()
{
    qInstallMessageHandler(m_previous);
    g_holder = nullptr;
}

void HeldQtMessages::Release(std::ostream& out)
{
    for (const std::string& message : m_messages)
        out << message << '\n';
    out.flush();
    m_messages.clear();
}

void HeldQtMessages::Keep(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const std::string line = qFormatLogMessage(type, context, message).toStdString();
    if (!g_holder) {
        std::cerr << line << std::endl;
        return;
    }
    g_holder->m_messages.push_back(line);
    // Qt ends the program when this returns.
    if (type == QtFatalMsg)
        g_holder->Release(std::cerr);
}
