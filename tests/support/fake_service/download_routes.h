#pragma once

namespace zuvo::fake {

class FakeService;

// Hard-sub link lists the download manager refreshes a dead link from, under
// /lists/refresh/{name} on any mirror host, cacheable for a day:
// "bare-1080.json" names its 1080 link "1080" (no "1080p") beside "720p";
// "no-1080.json" holds only "720p" and "480".
void registerDownloadLinkLists(FakeService &service);

} // namespace zuvo::fake
