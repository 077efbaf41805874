#pragma once
#include <string>
#include <string_view>

namespace zuvo::win {

enum class LockFailure { None, CannotOpen, CannotWrite, HeldElsewhere };

struct LockAttempt
{
    void *handle = nullptr; // The open file; null unless failure is None.
    LockFailure failure = LockFailure::None;
};

// Opens or creates the file, takes an exclusive, non-blocking lock on it (held for as long as
// the handle stays open) and replaces its contents with `content`.
LockAttempt lockFileExclusively(const std::wstring &path, std::string_view content);
// Unlocks and closes the handle, then deletes the file.
void unlockAndDelete(void *handle, const std::wstring &path);
// Whether some other open handle holds the lock; a missing file gives false.
bool isFileLockedElsewhere(const std::wstring &path);

} // namespace zuvo::win
