#pragma once

#include "core/utils/json_read.h"

#include <functional>
#include <string>

namespace zuvo::testing {

inline Json parseJson(const char *text)
{
    return json::parse(std::string_view(text));
}

// A change applied to a fixture object: set a member to some JSON, or erase it (value "ERASE").
struct Patch
{
    std::string key;
    const char *value; // JSON text, or nullptr to erase the member
};

inline Json patched(Json base, const Patch &patch)
{
    if (!patch.value)
        base.erase(patch.key);
    else
        base[patch.key] = parseJson(patch.value);
    return base;
}

} // namespace zuvo::testing
