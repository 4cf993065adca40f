/*
 * Loads a file through the document, hands its bytes, status and optional line feed index to the
 * display, and paints once, so that later steps start from a painted view. The waits poll the
 * document until its line count is done.
 */
#include "TimedWindow.h"

#include <iostream>
#include <thread>

#include <sys/resource.h>

namespace {

// Short beside the steps timed, long beside a look at the count's progress.
constexpr auto kAwaitSlice = std::chrono::microseconds(200);

} // namespace

CTimedWindow::CTimedWindow() : m_feedback(std::cerr), m_doc(m_feedback), m_display(&m_window)
{
}

bool CTimedWindow::Open(const std::string& path, const Options& options)
{
    if (!m_doc.OnOpenDocument(path))
        return false;
    m_awaitLines = options.awaitLines;
    m_display.SetUtf8(options.utf8); // before the data: the mode is chosen with it
    m_display.SetData(m_doc.Data(), m_doc.Length(), m_doc.Status(),
                      options.lineFeedIndex ? m_doc.LineFeeds() : nullptr);
    // The callback keeps this, so the object must stay at its address while the display may call
    // it.
    m_display.SetGiveBack([this](std::int64_t from, std::int64_t to) { m_doc.GiveBack(from, to); });
    // After SetData, which chooses a mode itself and would override this one.
    if (options.mode)
        m_display.SetMode(*options.mode);
    Paint();
    return true;
}

void CTimedWindow::AwaitReady(const std::function<bool()>& ready)
{
    // Tested before the first sleep, so a finished count costs no slice.
    while (!ready())
        std::this_thread::sleep_for(kAwaitSlice);
}

void CTimedWindow::AwaitLineCount() const
{
    AwaitReady([this] { return !m_doc.CountingLines(); });
}

std::int64_t CTimedWindow::LineCount() const
{
    const CLineFeedIndex* index = m_doc.LineFeeds();
    const std::int64_t length = m_doc.Length();
    if (!index || length == 0)
        return 0;
    // An unended last line counts too: "a\nb" gives 1 + 1 = 2, "a\n" gives 1 + 0.
    return index->LineFeedsCounted() + (m_doc.Data()[length - 1] != '\n' ? 1 : 0);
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

long PeakResidentKib()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}
