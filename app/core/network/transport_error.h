#pragma once
#include "core/network/http_types.h"
#include "core/network/transport_error_kind.h"
#include "core/network/zuvo_exception.h"

#include <exception>
#include <optional>

namespace zuvo {

QString transportErrorKindName(TransportErrorKind kind);

// A failed request: what the client throws. The error interceptor attaches a ZuvoException.
class TransportError : public std::exception
{
public:
    TransportError(TransportErrorKind kind, RequestOptions request,
                   std::optional<HttpResponse> response = std::nullopt, QString message = {});

    TransportErrorKind kind;
    RequestOptions request;
    std::optional<HttpResponse> response;
    QString message;
    // The error object: set when the failure was already mapped into an application error.
    std::optional<ZuvoException> error;

    const char *what() const noexcept override;

private:
    QByteArray m_what;
};

} // namespace zuvo
