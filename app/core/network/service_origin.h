#pragma once
#include "core/network/network_module.h"

#include <QByteArray>
#include <QUrl>
#include <optional>

namespace zuvo {

// Development seam: with ZUVO_SERVICE_ORIGIN set (or an override set by tests), every request
// to the base domain or one of its subdomains goes to that origin instead, keeping the original
// Host header so the receiver can tell the hosts apart. Off by default.

// The active origin, if any: the override first, then the environment variable.
std::optional<QUrl> serviceOrigin();
// Tests set the origin here instead of touching the environment; nullopt clears it.
void setServiceOriginOverride(std::optional<QUrl> origin);

// True for the base domain's host and any host under it.
bool isServiceHost(const QString &host);

// The address to connect to: unchanged unless the seam is on and the host is a service host.
QUrl rewriteForServiceOrigin(const QUrl &url);
// The Host header value the original address implies ("m1.zuvo.example", with a port when it is
// not the scheme's default).
QByteArray hostHeaderFor(const QUrl &original);
// Rewrites the request's address and sets its Host header when the seam applies.
void applyServiceOrigin(WireRequest &request);

} // namespace zuvo
