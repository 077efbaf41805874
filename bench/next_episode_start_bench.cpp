// "Next episode" pressed by a real click on the player's chrome to the next episode's first frame
// on screen, in the composed client against the fake service (composed_player.h), against libmpv
// alone opening the same address from the same service, the two in turn. The episode before plays
// a grey clip, so the next one's picture tells itself apart. Run it under Xvfb.
#include "composed_player.h"

using namespace zuvo;
using namespace zuvo::bench;

namespace {

// Neither episode has watch progress in the demo: both start from their beginning.
constexpr qint64 kFirstEpisode = 4;
constexpr qint64 kNextEpisode = 5;

int nextEpisodeStartBench(int runs)
{
    ComposedPlayerBench bench(QStringLiteral(ZUVO_BENCH_DEMO_CLIP),
        QStringLiteral(ZUVO_BENCH_GREY_CLIP),
        { QStringLiteral("e%1").arg(kFirstEpisode) });
    if (!bench.open() || !bench.learnVideoArea(kNextEpisode))
        return 1;
    const QList<Probe> bars = clipBarProbes(bench.videoArea());
    const QList<Probe> grey = clipBarProbes(bench.videoArea(), QColor(128, 128, 128));
    auto figure = [&]() -> double {
        if (!bench.pointAt(ComposedPlayerBench::thumbnailOf(bench.row(kFirstEpisode))))
            return -1;
        clickThroughServer(bench.router());
        if (!bench.waitForPicture(grey, 30000))
            return bench.fail("the episode before never showed"), -1;
        DesktopVideoPlayer *player = bench.player();
        QWidget *next = player ? player->chrome()->nextEpisodeButton() : nullptr;
        // The pointer over the button brings the chrome back if it went.
        if (!bench.pointAt(next)
            || !runUntil([player] { return player->chrome()->barsClickable(); }))
            return bench.fail("no next-episode button"), -1;
        const std::optional<double> ms = bench.clickUntilPicture(bars, "next");
        return ms && bench.leavePlayer() ? *ms : -1;
    };
    bench.floorMs();
    const auto samples = interleaved(runs, [&] { return bench.floorMs(); }, figure);
    if (!samples)
        return 1;
    report("next_episode_start", *samples, "ms");
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    return runComposedPlayerBench(argc, argv, &nextEpisodeStartBench);
}
