#pragma once
#include <QString>

namespace zuvo {

// Wraps a left-to-right fragment (phone number, code, byte count) for use inside a
// right-to-left line: U+2066 ... U+2069.
inline QString asLtrIsolate(const QString &text)
{
    return QChar(0x2066) + text + QChar(0x2069);
}

// Wraps text of unknown direction (service and user texts) so that it is laid out in the
// direction of its first strong letter inside a line of either direction: U+2068 ... U+2069.
// An empty text stays empty.
inline QString bidiIsolated(const QString &text)
{
    if (text.isEmpty())
        return text;
    return QChar(0x2068) + text + QChar(0x2069);
}

} // namespace zuvo
