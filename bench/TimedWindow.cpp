#include "TimedWindow.h"

#include <iostream>

CTimedWindow::CTimedWindow() : m_feedback(std::cerr), m_doc(m_feedback), m_display(&m_window)
{
}

bool CTimedWindow::Open(const std::string& path, const Options& options)
{
    if (!m_doc.OnOpenDocument(path))
        return false;
    m_display.SetUtf8(options.utf8); // before the data: the mode is chosen with it
    m_display.SetData(m_doc.Data(), m_doc.Length(), m_doc.Status(),
                      options.lineFeedIndex ? m_doc.LineFeeds() : nullptr);
    if (options.mode)
        m_display.SetMode(*options.mode);
    Paint();
    return true;
}

std::optional<DisplayMode> ModeNamed(const std::string& name)
{
    static const std::pair<const char*, DisplayMode> modes[] = {
        {"raw", DisplayMode::Raw}, {"hex", DisplayMode::Hex}, {"text", DisplayMode::Text}, {"wrap", DisplayMode::Wrap}};
    for (const auto& [n, mode] : modes)
        if (name == n)
            return mode;
    return std::nullopt;
}
