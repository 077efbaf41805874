#pragma once
#include <QJsonArray>
#include <QString>
#include <memory>
#include <optional>

namespace zuvo::fake {

struct FakeRequest;
struct MediaFakeState;
struct ProgressFakeState;

// The seasons "a<n>-s<k>" of the sample catalogue's titles, so a local run's "Watch Now" lists
// episodes. Every link plays the mirror file under /media/, whose clip is about 150 s long; the
// clocks and segments lie inside it. Series seasons hold 11 rows for 12 episodes (11-12 is one
// double episode); a cinema title's one season holds the film. Variants by episode number:
//   1: not watched yet, released today
//   2: progress in the middle with the service's label, released yesterday
//   3: progress past the ending's start without a label
//   11: episodes 11-12 in one row
// and with the edge cases:
//   1: progress at 0 s without a label
//   3: duration "hh:mm:ss" (the others "mm:ss")
//   4: no release date, no duration
//   5: quality links but no link-list address
//   6: no link at all
// Progress only reaches a signed-in caller (the seeded variants only the progress state's seeded
// viewers), and what that viewer reported last replaces it, whichever of their tokens reported.
std::optional<QJsonArray> sampleSeasonEpisodes(const MediaFakeState &media,
    const ProgressFakeState *progress, const FakeRequest &request, const QString &season,
    const QString &baseHost, bool edgeCases);

// Serves the sample seasons through the episode list endpoint of `media`.
void addSampleSeasons(
    MediaFakeState &media, std::shared_ptr<ProgressFakeState> progress, bool edgeCases);

} // namespace zuvo::fake
