/*
 * Rethrows a stored exception to recover its message, with a fixed text for types outside
 * std::exception; the pointer must not be null.
 */
#include "core/utils/failure_text.h"

namespace zuvo {

QString describeFailure(const std::exception_ptr &failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

} // namespace zuvo
