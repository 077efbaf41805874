#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace zuvo::win {

// The system's share panel of top-level windows. Each window's registration is kept until the
// object goes, which must be before COM is uninitialised.
class ShareUi
{
public:
    ShareUi();
    ~ShareUi();
    ShareUi(const ShareUi &) = delete;
    ShareUi &operator=(const ShareUi &) = delete;

    // Offers the text, under the given title, to the panel of the window. Returns the failure's
    // description, or nothing when the panel was asked to open.
    std::optional<std::string> show(
        std::uintptr_t window, const std::wstring &title, const std::wstring &text);

private:
    struct Registrations;
    std::unique_ptr<Registrations> m_registrations;
};

} // namespace zuvo::win
