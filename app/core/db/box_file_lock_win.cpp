/*
 * Implements the Windows side of the lock file with LockFileEx. The locking function returns an
 * open handle on success, and that handle must stay open until it is passed to unlockAndDelete().
 * The query function takes the lock only as a test and gives it back.
 */
#ifdef _WIN32
#include "core/db/box_file_lock_win.h"

#include <windows.h>

namespace zuvo::win {

namespace {

// Full sharing lets a second opener get a handle, so that a conflict shows up at the lock and not
// as a failure to open.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool tryLock(HANDLE h)
{
    OVERLAPPED ov {};
    // The zeroed offset and maximum length cover the whole file, even while it is empty. unlock()
    // must name the same range.
    return LockFileEx(
        h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &ov);
}

void unlock(HANDLE h)
{
    OVERLAPPED ov {};
    UnlockFileEx(h, 0, MAXDWORD, MAXDWORD, &ov);
}

} // namespace

LockAttempt lockFileExclusively(const std::wstring &path, std::string_view content)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, nullptr,
        OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return { nullptr, LockFailure::CannotOpen };
    // Locked before writing: a held lock blocks other handles' writes, and the holder's file
    // keeps its contents.
    if (!tryLock(h)) {
        CloseHandle(h);
        return { nullptr, LockFailure::HeldElsewhere };
    }
    DWORD written = 0;
    // OPEN_ALWAYS keeps old content, so the file is cut to zero length here, once the lock is
    // held.
    const bool wrote = SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER
        && SetEndOfFile(h) && WriteFile(h, content.data(), DWORD(content.size()), &written, nullptr)
        && written == content.size();
    if (!wrote) {
        unlock(h);
        CloseHandle(h);
        return { nullptr, LockFailure::CannotWrite };
    }
    FlushFileBuffers(h);
    return { h, LockFailure::None };
}

void unlockAndDelete(void *handle, const std::wstring &path)
{
    HANDLE h = static_cast<HANDLE>(handle);
    unlock(h);
    CloseHandle(h);
    DeleteFileW(path.c_str());
}

bool isFileLockedElsewhere(const std::wstring &path)
{
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // A failed attempt counts as locked.
    const bool locked = !tryLock(h);
    if (!locked)
        unlock(h);
    CloseHandle(h);
    return locked;
}

} // namespace zuvo::win
#endif
