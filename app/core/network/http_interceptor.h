#pragma once
#include "core/network/http_types.h"
#include "core/network/transport_error.h"

#include <QCoroTask>
#include <optional>

namespace zuvo {

// One stage in front of the network. Requests, answers and failures pass the client's
// interceptors first to last.
class HttpInterceptor
{
public:
    struct RequestOutcome
    {
        RequestOptions request;
        // Set to answer the request here; later stages and the network are skipped.
        std::optional<HttpResponse> resolved;
    };

    virtual ~HttpInterceptor() = default;

    virtual QCoro::Task<RequestOutcome> onRequest(RequestOptions request);
    virtual QCoro::Task<HttpResponse> onResponse(HttpResponse response);
    // Return an answer to resolve the failure (later stages never see it), nothing to pass it
    // on, or throw a TransportError to reject the request with it at once.
    virtual QCoro::Task<std::optional<HttpResponse>> onError(TransportError error);
};

} // namespace zuvo
