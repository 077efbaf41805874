#pragma once
#include <QString>

namespace zuvo {

// Wraps a left-to-right fragment (phone number, code, byte count) for use inside a
// right-to-left line: U+2066 ... U+2069.
inline QString asLtrIsolate(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace zuvo
