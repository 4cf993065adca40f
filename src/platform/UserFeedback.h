#pragma once

#include <string>

// How the document tells the user about a file it could not load and shows
// that it is busy. The application puts up a message box; tests record.
class CUserFeedback {
public:
    CUserFeedback() = default;
    CUserFeedback(const CUserFeedback&) = delete;
    CUserFeedback& operator=(const CUserFeedback&) = delete;
    virtual ~CUserFeedback() = default;

    virtual void ReportLoadFailure(const std::string& path, const std::string& cause) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
};
