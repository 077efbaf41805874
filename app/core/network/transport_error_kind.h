#pragma once

namespace zuvo {

enum class TransportErrorKind {
    connectionTimeout,
    sendTimeout,
    receiveTimeout,
    badCertificate,
    badResponse, // an answer whose status is outside 200..299
    cancel,
    connectionError,
    unknown,
};

} // namespace zuvo
