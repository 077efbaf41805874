// A real click on an episode's play control to the clip's first frame on screen, in the composed
// client against the fake service (composed_player.h), against libmpv alone opening the same
// address from the same service, the two in turn. Run it under Xvfb.
#include "composed_player.h"

using namespace zuvo;
using namespace zuvo::bench;

namespace {

int playStartBench(int runs)
{
    ComposedPlayerBench bench(QStringLiteral(ZUVO_BENCH_DEMO_CLIP));
    if (!bench.open() || !bench.learnVideoArea(1))
        return 1;
    const QList<Probe> bars = clipBarProbes(bench.videoArea());
    // Once each to warm the caches, then measured turn about.
    bench.floorMs();
    const auto samples = interleaved(
        runs, [&] { return bench.floorMs(); },
        [&]() -> double {
            if (!bench.pointAt(ComposedPlayerBench::thumbnailOf(bench.row(1))))
                return -1;
            const std::optional<double> ms = bench.clickUntilPicture(bars, "play");
            return ms && bench.leavePlayer() ? *ms : -1;
        });
    if (!samples)
        return 1;
    report("play_start", *samples, "ms");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runComposedPlayerBench(argc, argv, &playStartBench);
}
