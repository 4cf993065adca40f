#pragma once

#include <cstdint>
#include <string>

// How the document tells the user about a file it could not load, shows that
// it is busy and how far a read has come. The application puts up a message
// box and shows the progress of a long read; tests record.
class CUserFeedback {
public:
    CUserFeedback() = default;
    CUserFeedback(const CUserFeedback&) = delete;
    CUserFeedback& operator=(const CUserFeedback&) = delete;
    virtual ~CUserFeedback() = default;

    virtual void ReportLoadFailure(const std::string& path, const std::string& cause) = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Called between the wait cursor's begin and end after each stretch of a
    // read, with the bytes read so far of `total` (-1 for a file read to its
    // end, whose size is not known); false gives the load up.
    virtual bool ContinueLoad(std::int64_t /*done*/, std::int64_t /*total*/) { return true; }
};
