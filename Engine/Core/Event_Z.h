// Event_Z: an auto-reset event. Signal wakes one waiter, or the next one to wait when nobody
// waits yet (a signal is never lost); Wait returns once signalled or after the timeout.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "Engine/Includes/Types_Z.h"

class Event_Z {
public:
    void Signal() {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Signalled = true;
        }
        m_Cond.notify_one();
    }
    // True when signalled, false on timeout.
    bool Wait(u32 timeoutMs) { return WaitMicroseconds(static_cast<u64>(timeoutMs) * 1000u); }
    bool WaitMicroseconds(u64 timeoutUs) {
        std::unique_lock<std::mutex> lock(m_Mutex);
        const bool got = m_Cond.wait_for(lock, std::chrono::microseconds(timeoutUs), [this] { return m_Signalled; });
        m_Signalled = false;
        return got;
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Cond;
    bool m_Signalled = false;
};
