/*
 * Turns SIGINT and SIGTERM into a flag and a byte in a pipe, on which a thread waits to call
 * Player::Wake. The detour is needed because a signal handler may only make a few
 * async-signal-safe calls, write among them.
 */
#include "platform/core/StopSignals.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/core/Debug.h"
#include "platform/core/Player.h"

namespace Engine {
namespace {

volatile std::sig_atomic_t g_Requested = 0;
volatile std::sig_atomic_t g_WriteEnd = -1;

constexpr char kSignalled = 1;
constexpr char kEnd = 0;

void OnStopSignal(int) {
    // The write may change errno while the interrupted code is about to read its own.
    const int savedErrno = errno;
    g_Requested = 1;
    const int fd = g_WriteEnd;
    if (fd >= 0) {
        const char byte = kSignalled;
        [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);  // a full pipe already holds a wake-up
    }
    errno = savedErrno;
}

}  // namespace

StopSignalWatch::StopSignalWatch() {
    g_Requested = 0;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) == 0) {
        fcntl(fds[1], F_SETFL, O_NONBLOCK);  // the handler never blocks
        m_Read = fds[0];
        g_WriteEnd = fds[1];
        m_Thread = std::thread([this] { Watch(); });
    } else {
        Debug::LogWarning("Stop signals are seen at the next frame only (no pipe)");
    }
    // Installed last, once the pipe and thread are ready to take a byte.
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
}

StopSignalWatch::~StopSignalWatch() {
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    const int writeEnd = g_WriteEnd;
    // Cleared before the close, so a handler starting later cannot write to a closed or reused
    // descriptor.
    g_WriteEnd = -1;
    m_Stopping = true;
    if (writeEnd >= 0) {
        // A full pipe (EAGAIN) still has a byte for the thread to read, after which it sees m_Stopping.
        const char byte = kEnd;
        while (write(writeEnd, &byte, 1) < 0 && errno == EINTR) {
        }
    }
    // Joined before closing, as the thread may still be reading m_Read.
    if (m_Thread.joinable()) m_Thread.join();
    if (writeEnd >= 0) close(writeEnd);
    if (m_Read >= 0) close(m_Read);
}

bool StopSignalWatch::Requested() { return g_Requested != 0; }

void StopSignalWatch::Watch() {
    while (true) {
        char byte = kEnd;
        const ssize_t got = read(m_Read, &byte, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || byte == kEnd || m_Stopping) return;
        Player::Wake();
    }
}

}  // namespace Engine
