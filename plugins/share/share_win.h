#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace zuvo::win {

// Offers the text, under the given title, to the system's share panel of the top-level window.
// Returns the failure's description, or nothing when the panel was asked to open.
std::optional<std::string> showShareUi(
    std::uintptr_t window, const std::wstring &title, const std::wstring &text);

} // namespace zuvo::win
