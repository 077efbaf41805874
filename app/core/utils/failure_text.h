#pragma once
#include <QString>
#include <exception>

namespace zuvo {

// The message of a caught failure, for diagnostics.
QString describeFailure(const std::exception_ptr &failure);

} // namespace zuvo
