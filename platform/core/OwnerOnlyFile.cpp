/*
 * Reads and creates small private files through raw descriptors, putting the safety conditions
 * into the open flags and a check on the opened file, and reporting failures through an optional
 * error string.
 */
#include "platform/core/OwnerOnlyFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Engine {

std::optional<std::string> ReadOwnerOnlyFile(const std::string& path, std::string_view what, std::string* error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (error) *error = "cannot read " + std::string(what) + " " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    struct stat info {};
    // Checking the descriptor, not the path, means the file tested is the file read. Mode 0640
    // gives 0640 & 077 = 040 and is refused; 0600 gives 0.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0) {
        ::close(fd);
        if (error) *error = std::string(what) + " " + path + " must be a regular file of this user that others cannot read (mode 0600)";
        return std::nullopt;
    }
    std::string text;
    char buffer[512];
    ssize_t got;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && text.size() < 4096) text.append(buffer, static_cast<size_t>(got));
    ::close(fd);
    return text;
}

OwnerOnlyCreate CreateOwnerOnlyFile(const std::string& path, std::string_view text, std::string_view what, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        // O_EXCL makes an existing name fail here, and `error` stays untouched because this is an
        // expected outcome.
        if (errno == EEXIST) return OwnerOnlyCreate::Exists;
        if (error) *error = "cannot create " + std::string(what) + " " + path + ": " + std::strerror(errno);
        return OwnerOnlyCreate::Failed;
    }
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    // A short write counts as failure too; removing the file lets a later attempt create it
    // instead of getting Exists.
    if (!written) {
        ::unlink(path.c_str());
        if (error) *error = "cannot write " + std::string(what) + " " + path;
        return OwnerOnlyCreate::Failed;
    }
    return OwnerOnlyCreate::Created;
}

}  // namespace Engine
