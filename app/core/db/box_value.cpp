/*
 * Turns signed integers into box keys, refusing those outside the unsigned 32-bit range, and
 * renders a key as a variant or as text, where 7 prints as 7 and the text key "7" keeps its
 * quotes.
 */
#include "core/db/box_value.h"

namespace zuvo {

BoxKey::BoxKey(int key)
{
    if (key < 0)
        throw BoxError(QStringLiteral("Integer keys need to be in the range 0 - 4294967295."));
    m_key = quint32(key);
}

BoxKey::BoxKey(qint64 key)
{
    if (key < 0 || key > qint64(0xFFFFFFFFu))
        throw BoxError(QStringLiteral("Integer keys need to be in the range 0 - 4294967295."));
    m_key = quint32(key);
}

QVariant BoxKey::toVariant() const
{
    return isInt() ? QVariant(qint64(intKey())) : QVariant(textKey());
}

QString BoxKey::toString() const
{
    return isInt() ? QString::number(intKey()) : QLatin1Char('"') + textKey() + QLatin1Char('"');
}

} // namespace zuvo
