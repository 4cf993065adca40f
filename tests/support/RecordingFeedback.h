#pragma once

#include "platform/UserFeedback.h"

#include <string>
#include <vector>

// Keeps the load-failure reports and counts the wait cursor.
class CRecordingFeedback final : public CUserFeedback {
public:
    struct Report {
        std::string path;
        std::string cause;
    };
    void ReportLoadFailure(const std::string& path, const std::string& cause) override { reports.push_back({path, cause}); }
    void BeginWaitCursor() override { ++waitDepth, ++waits; }
    void EndWaitCursor() override { --waitDepth; }

    std::vector<Report> reports;
    int waitDepth = 0;
    int waits = 0;
};
