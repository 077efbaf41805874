#pragma once
#include <QString>

namespace zuvo {

// The lock file beside an open box: holds {"isolated":false} and an exclusive, non-blocking
// operating-system lock (flock on Linux, LockFileEx on Windows) for as long as the box is open.
// flock locks belong to an open file description, so a second open of the same box in this
// process conflicts just like one from another process.
class BoxFileLock
{
public:
    BoxFileLock() = default;
    ~BoxFileLock();
    BoxFileLock(const BoxFileLock &) = delete;
    BoxFileLock &operator=(const BoxFileLock &) = delete;

    // Warns when an existing lock file says "isolated": true, empties the file, writes the JSON
    // object and takes the lock. Throws BoxError when the file cannot be written or another
    // holder has the lock.
    void acquire(const QString &path);
    // Unlocks, closes and deletes the lock file.
    void release();
    bool isHeld() const;

    // Whether some open handle (another process, or another box object here) holds the lock on
    // `path`. A missing file or one nobody holds gives false.
    static bool isHeldElsewhere(const QString &path);

private:
    QString m_path;
#ifdef _WIN32
    void *m_handle = nullptr;
#else
    int m_fd = -1;
#endif
};

} // namespace zuvo
