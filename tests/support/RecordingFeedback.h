#pragma once

#include "platform/UserFeedback.h"

#include <functional>
#include <string>
#include <vector>

// Keeps the load-failure reports and counts the wait cursor. A test may have
// something happen while a report is made, as a message box lets events run.
class CRecordingFeedback final : public CUserFeedback {
public:
    struct Report {
        std::string path;
        std::string cause;
    };
    void ReportLoadFailure(const std::string& path, const std::string& cause) override
    {
        reports.push_back({path, cause});
        if (whileReporting)
            whileReporting();
    }
    void BeginWaitCursor() override { ++waitDepth, ++waits; }
    void EndWaitCursor() override { --waitDepth; }

    std::vector<Report> reports;
    std::function<void()> whileReporting;
    int waitDepth = 0;
    int waits = 0;
};
