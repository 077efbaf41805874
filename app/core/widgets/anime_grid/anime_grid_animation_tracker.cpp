/*
 * Tracks, per id, whether a card's entrance is still due or already over. The three result
 * handlers feed it: new ids become pending with a registration time and a single-shot timer, and
 * replaced ones count as played straight away. An id leaves pending for played through markPlayed,
 * called from its timer or from outside, whichever comes first. Played ids are remembered across
 * new result lists until a replacement or a reset.
 */
#include "core/widgets/anime_grid/anime_grid_animation_tracker.h"

#include <algorithm>

namespace zuvo {

std::chrono::milliseconds AnimeGridAnimationTiming::staggerDelay(int index, int columns)
{
    // Positions past 5 share the delay of position 5, and a column count of 0 is taken as 1.
    // Position 4 in 2 columns gives 2 x 40 = 80 ms.
    const int clamped = std::clamp(index, 0, 5);
    return std::chrono::milliseconds((clamped / std::max(columns, 1)) * 40);
}

std::chrono::milliseconds AnimeGridAnimationTiming::totalDuration(int index, int columns)
{
    return staggerDelay(index, columns) + fadeDuration;
}

AnimeGridAnimationTracker::AnimeGridAnimationTracker(QObject *parent)
    : QObject(parent)
    , m_clock([] { return QDateTime::currentDateTimeUtc(); })
{ }

AnimeGridAnimationTracker::~AnimeGridAnimationTracker()
{
    reset();
}

void AnimeGridAnimationTracker::registerAt(const QString &id, int position, int columns)
{
    // Positions 0 to 5 of a batch can animate; later ones count as played at once and get no
    // timer.
    if (position >= 6) {
        m_played.insert(id);
        return;
    }
    if (m_played.contains(id))
        return;
    m_pending.insert(id);
    m_registrationTimes.insert(id, m_clock());
    scheduleCompletion(id, position, columns);
}

void AnimeGridAnimationTracker::onInitialResults(const QStringList &ids, int columns)
{
    // m_played is left alone, so an id that has already faded in does not do so again in a new
    // list.
    m_knownIds = QSet<QString>(ids.cbegin(), ids.cend());
    m_pending.clear();
    for (int i = 0; i < ids.size(); ++i)
        registerAt(ids.at(i), i, columns);
}

void AnimeGridAnimationTracker::onAppendedResults(const QStringList &ids, int start, int columns)
{
    if (start < 0 || start >= ids.size())
        return;
    // Positions restart at the first new item, so an appended page staggers like a first one: with
    // start 20, item 21 gets position 1.
    for (int i = start; i < ids.size(); ++i) {
        m_knownIds.insert(ids.at(i));
        registerAt(ids.at(i), i - start, columns);
    }
}

void AnimeGridAnimationTracker::onReplacedResults(const QStringList &ids)
{
    // Deleting the timers keeps a late timeout from adding an id of the old list to m_played.
    qDeleteAll(m_timers);
    m_timers.clear();
    m_pending.clear();
    m_registrationTimes.clear();
    m_knownIds = QSet<QString>(ids.cbegin(), ids.cend());
    m_played = m_knownIds;
}

void AnimeGridAnimationTracker::scheduleCompletion(const QString &id, int position, int columns)
{
    // Registering a pending id again replaces its timer, so an id has at most one.
    delete m_timers.take(id);
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setInterval(AnimeGridAnimationTiming::totalDuration(position, columns));
    connect(timer, &QTimer::timeout, this, [this, id] { markPlayed(id); });
    m_timers.insert(id, timer);
    timer->start();
}

void AnimeGridAnimationTracker::markPlayed(const QString &id)
{
    // This may run inside the timer's own timeout signal, so the timer is deleted later and not on
    // the spot.
    if (QTimer *timer = m_timers.take(id)) {
        timer->stop();
        timer->deleteLater();
    }
    m_played.insert(id);
    m_pending.remove(id);
    m_registrationTimes.remove(id);
}

std::optional<QDateTime> AnimeGridAnimationTracker::registeredAt(const QString &id) const
{
    auto it = m_registrationTimes.constFind(id);
    if (it == m_registrationTimes.cend())
        return std::nullopt;
    return *it;
}

bool AnimeGridAnimationTracker::shouldAnimate(const QString &id) const
{
    return m_pending.contains(id) && !m_played.contains(id);
}

std::optional<std::chrono::milliseconds> AnimeGridAnimationTracker::scheduledCompletion(
    const QString &id) const
{
    const QTimer *timer = m_timers.value(id);
    if (!timer || !timer->isActive())
        return std::nullopt;
    return timer->intervalAsDuration();
}

void AnimeGridAnimationTracker::reset()
{
    qDeleteAll(m_timers);
    m_timers.clear();
    m_played.clear();
    m_knownIds.clear();
    m_pending.clear();
    m_registrationTimes.clear();
}

} // namespace zuvo
