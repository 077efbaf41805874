#pragma once
// The system data-protection call of the current user, in plain C++ for the Qt-side adapter.
#include <cstdint>
#include <string>
#include <vector>

namespace zuvo::win {

struct SealResult
{
    std::vector<std::uint8_t> bytes;
    // Empty on success; otherwise names the failed call and its HRESULT.
    std::string error;
};

// No description, no extra entropy, no prompt, no flags.
SealResult protectForCurrentUser(const std::vector<std::uint8_t> &plain);
// Fails for data sealed by another user, on another machine, or altered since.
SealResult unprotectForCurrentUser(const std::vector<std::uint8_t> &sealed);

} // namespace zuvo::win
