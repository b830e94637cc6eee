/*
 * Holds an exclusive flock through an open descriptor, which the object owns until it is destroyed
 * or a later Acquire replaces it.
 */
#include "app/DataFolderLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DataFolderLock::~DataFolderLock() {
    if (m_Fd >= 0) close(m_Fd);  // closing the file releases the lock
}

bool DataFolderLock::Acquire(const std::filesystem::path& file, std::string* error) {
    const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error) *error = "cannot open the lock file " + file.string() + ": " + std::strerror(errno);
        return false;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // close can change errno, so the reason is saved first.
        const int why = errno;
        close(fd);
        if (error) {
            *error = why == EWOULDBLOCK ? "another client is running on the data folder " + file.parent_path().string() +
                                              " (only one client may use a data folder at a time)"
                                        : "cannot lock " + file.string() + ": " + std::strerror(why);
        }
        return false;
    }
    // The earlier descriptor is let go only once the new lock is held, so a failed Acquire leaves
    // it in place.
    if (m_Fd >= 0) close(m_Fd);
    m_Fd = fd;
    return true;
}
