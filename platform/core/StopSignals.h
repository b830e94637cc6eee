#pragma once
// SIGINT and SIGTERM as a stop request that the frame loop sees at once, even in a long idle sleep:
// the handler notes the request and writes a byte to a pipe; a thread waiting on the pipe wakes the
// loop (Player::Wake). One watch at a time; the handlers go back to the defaults when it ends.

#include <atomic>
#include <thread>

namespace Engine {

class StopSignalWatch {
public:
    StopSignalWatch();
    ~StopSignalWatch();
    StopSignalWatch(const StopSignalWatch&) = delete;
    StopSignalWatch& operator=(const StopSignalWatch&) = delete;

    // Whether a stop signal came since the watch began.
    static bool Requested();

private:
    void Watch();

    int m_Read = -1;
    std::atomic<bool> m_Stopping = false;
    std::thread m_Thread;
};

}  // namespace Engine
