#pragma once

#include "platform/EscapedText.h"
#include "platform/UserFeedback.h"

#include <ostream>
#include <string>

// Load failures as one line on a stream, for the programs without a window.
// The path is escaped: a name may hold bytes that a terminal would obey.
class CStreamFeedback final : public CUserFeedback {
public:
    explicit CStreamFeedback(std::ostream& err) : m_err(err) {}
    void ReportLoadFailure(const std::string& path, const std::string& cause) override
    {
        m_err << "kelo: cannot open " << EscapedText(path) << ": " << cause << '\n';
    }
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}

private:
    std::ostream& m_err;
};
