#pragma once

namespace zuvo::fake {

struct MediaFakeState;

// The catalogue's seasons ("a1-s1" .. "a320-s2") as four episodes whose hard-sub link lists live
// on different hosts: episode 1 on the first mirror, 2 on the third, 3 on the fourth and 4 on a
// host that is no mirror. The lists themselves are the player routes' /hardsub/{name}.
void registerDownloadMirrorEpisodes(MediaFakeState &media);

} // namespace zuvo::fake
