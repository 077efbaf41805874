#pragma once
// The staggered entrance of result cards: the first cards of a new list, and of each appended
// page, fade in one after another, exactly once per anime, even when the grid rebuilds or a card
// scrolls out of view and back. One tracker per screen, keyed by anime identifier.
#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QTimer>
#include <chrono>
#include <functional>
#include <optional>

namespace zuvo {

struct AnimeGridAnimationTiming
{
    static constexpr std::chrono::milliseconds fadeDuration { 250 };
    // (clamp(index, 0, 5) div max(columns, 1)) x 40 ms.
    static std::chrono::milliseconds staggerDelay(int index, int columns);
    static std::chrono::milliseconds totalDuration(int index, int columns);
};

class AnimeGridAnimationTracker : public QObject
{
    Q_OBJECT
public:
    explicit AnimeGridAnimationTracker(QObject *parent = nullptr);
    ~AnimeGridAnimationTracker() override;

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    void onInitialResults(const QStringList &ids, int columns);
    void onAppendedResults(const QStringList &ids, int start, int columns);
    // A refresh that should not animate.
    void onReplacedResults(const QStringList &ids);
    void markPlayed(const QString &id);
    std::optional<QDateTime> registeredAt(const QString &id) const;
    bool shouldAnimate(const QString &id) const;
    void reset();

    const QSet<QString> &played() const { return m_played; }
    const QSet<QString> &knownIds() const { return m_knownIds; }
    const QSet<QString> &pending() const { return m_pending; }
    // The running completion timer's interval for the id, if any.
    std::optional<std::chrono::milliseconds> scheduledCompletion(const QString &id) const;

private:
    void registerAt(const QString &id, int position, int columns);
    void scheduleCompletion(const QString &id, int position, int columns);

    std::function<QDateTime()> m_clock;
    QSet<QString> m_played;
    QSet<QString> m_knownIds;
    QSet<QString> m_pending;
    QHash<QString, QDateTime> m_registrationTimes;
    QHash<QString, QTimer *> m_timers;
};

} // namespace zuvo
