#pragma once
// Preparing the Windows process before the window opens, in plain C++.

namespace zuvo::win {

// Attaches to the parent process's console; without one, under a debugger, creates a console
// and points standard output and standard error at it.
void prepareConsole();

// Creates a console and reopens standard output and standard error on it.
void attachDebugConsole();

// The main thread's COM apartment (single-threaded); the result is not examined.
void initialiseComApartment();
void uninitialiseCom();

} // namespace zuvo::win
