#pragma once
// One client per data folder: the client holds an exclusive lock on a file in its data folder for as
// long as it runs, so a second client started on the same folder (the same device files and player)
// refuses to start instead of both playing and one overwriting the other's progress. The lock goes
// with the process, however it ends.

#include <filesystem>
#include <string>

class DataFolderLock {
public:
    DataFolderLock() = default;
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock on `file`; false with `error` set when another process holds it or the file
    // cannot be opened.
    bool Acquire(const std::filesystem::path& file, std::string* error);

private:
    int m_Fd = -1;
};
