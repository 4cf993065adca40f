#pragma once

#include "platform/UserFeedback.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Keeps the load-failure reports and the progress of reads, and counts the
// wait cursor. A test may have something happen while a report is made, as a
// message box lets events run, and may give a read up.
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
    bool ContinueLoad(std::int64_t done, std::int64_t total) override
    {
        progress.push_back({done, total});
        return !continueLoad || continueLoad(done, total);
    }

    std::vector<Report> reports;
    std::function<void()> whileReporting;
    struct Progress {
        std::int64_t done;
        std::int64_t total;
    };
    std::vector<Progress> progress;
    // Whether a read goes on; unset, every read does.
    std::function<bool(std::int64_t done, std::int64_t total)> continueLoad;
    int waitDepth = 0;
    int waits = 0;
};
