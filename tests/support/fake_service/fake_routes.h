#pragma once

namespace zuvo::fake {

class FakeService;

// Each area adds its endpoints in a file of its own and lists its function in
// registerAllRoutes (routes.cpp).

// Transport fixtures: echo, caching headers, stall, drop, malformed JSON, error bodies, ranges.
void registerHttpRoutes(FakeService &service);

} // namespace zuvo::fake
