#include "doc/KeloDoc.h"

#include "platform/UserFeedback.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include <fcntl.h>

namespace {

// Shows the wait cursor for as long as it lives.
class WaitCursor {
public:
    explicit WaitCursor(CUserFeedback& feedback) : m_feedback(feedback) { m_feedback.BeginWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
    ~WaitCursor() { m_feedback.EndWaitCursor(); }

private:
    CUserFeedback& m_feedbac