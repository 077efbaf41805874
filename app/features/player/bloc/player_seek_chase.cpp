/*
 * Keeps two kinds of target for the engine, one chased with repeated seeks and one from the user's
 * own seek, and decides which position counts meanwhile. Position reports go through heldPosition,
 * which puts the user's target before the chased one, while applyPendingSeekIfNeeded sends the
 * seeks. Both first move the chased target to a place that is fit to resume from. The attempt
 * counter ties them together: at its limit nothing more is sought or held, until restartAttempts
 * sets it back to zero.
 */
#include "features/player/bloc/player_seek_chase.h"

#include "core/model/episode_segment_model.h"
#include "core/utils/detach.h"
#include "features/player/bloc/desktop_video_player_state.h"

#include <QDebug>
#include <cmath>

namespace zuvo {

using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

qint64 chaseWholeSeconds(milliseconds value)
{
    return value.count() / 1000;
}

} // namespace

PlayerSeekChase::PlayerSeekChase(DesktopVideoPlayerState &state)
    : m_state(state)
{
}

void PlayerSeekChase::restartAttempts()
{
    m_pendingSeekAttempts = 0;
    m_lastPendingSeekAt.reset();
}

void PlayerSeekChase::dropPendingSeek()
{
    m_pendingSeek.reset();
    // With the counter at its limit, a target set after this is neither sought nor held until
    // restartAttempts has run.
    m_pendingSeekAttempts = kMaxPendingSeeks;
    m_manualSeek.reset();
}

void PlayerSeekChase::noteManualSeek(ms target)
{
    m_manualSeek = target;
    m_manualSeekAt = m_state.clock().monotonicMs();
}

std::optional<PlayerSeekChase::ms> PlayerSeekChase::unreachedManualSeek(ms enginePosition)
{
    if (!m_manualSeek)
        return std::nullopt;
    // For a target of 60 s, reports from 58 s to 62 s count as reached.
    const bool reached = std::abs((enginePosition - *m_manualSeek).count()) <= kManualSeekReachedMs;
    // A seek the engine dropped must not hold the position for ever.
    const bool givenUp = m_state.clock().monotonicMs() - m_manualSeekAt >= kManualSeekPatienceMs;
    if (reached || givenUp)
        m_manualSeek.reset();
    return m_manualSeek;
}

std::optional<PlayerSeekChase::ms> PlayerSeekChase::heldPosition(ms position)
{
    if (const std::optional<ms> manual = unreachedManualSeek(position))
        return manual;
    clampPendingSeekToSafePosition();
    // A target of two seconds or less is not held on screen, though applyPendingSeekIfNeeded may
    // still seek to it.
    if (!m_pendingSeek || *m_pendingSeek <= seconds(2))
        return std::nullopt;
    const ms target = *m_pendingSeek;
    // Before the file's duration is known the engine may report the asked start itself:
    // no position counts as reaching the target yet.
    // A position past the known end (the asked start itself) is not in the file either.
    const ms duration = m_state.duration();
    const bool inFile = duration > ms(0) && position <= duration;
    // Overshooting counts as well: a target of 60 s is reached by any position in the file from 56
    // s on.
    if (inFile && position >= target - milliseconds(kSeekReachedMs)) {
        m_pendingSeek.reset();
        return std::nullopt;
    }
    if (m_pendingSeekAttempts < kMaxPendingSeeks)
        return target;
    m_pendingSeek.reset();
    return std::nullopt;
}

PlayerSeekChase::ms PlayerSeekChase::readPositionOrShown() const
{
    try {
        if (IPlaybackEngine *engine = m_state.player())
            return engine->position();
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("Read position before resume seek failed: ")
                + QString::fromUtf8(error.what());
    }
    // Reached with no engine or after a failed read, so the caller still has a position to
    // compare.
    return m_state.position();
}

void PlayerSeekChase::applyPendingSeekIfNeeded()
{
    if (m_state.scrubbing())
        return;
    clampPendingSeekToSafePosition();
    if (!m_pendingSeek || m_pendingSeekAttempts >= kMaxPendingSeeks)
        return;
    // Until the file is loaded (its duration known) the open's start position does the work.
    if (m_state.duration() <= ms(0))
        return;
    const qint64 now = m_state.clock().monotonicMs();
    // The first seek has no earlier time to wait for; later ones keep at least 800 ms between
    // them.
    if (m_lastPendingSeekAt && now - *m_lastPendingSeekAt < kPendingSeekSpacingMs)
        return;
    const ms target = *m_pendingSeek;
    const ms engine = readPositionOrShown();
    // The distance counts both ways here, unlike in heldPosition, so a position far past the
    // target is sought back.
    if (std::abs((engine - target).count()) <= kSeekReachedMs) {
        m_pendingSeek.reset();
        return;
    }
    // Counted before the seek is sent, because nobody waits for its result: a failed seek uses up
    // an attempt too.
    ++m_pendingSeekAttempts;
    m_lastPendingSeekAt = now;
    m_state.setPosition(target);
    detach(m_state.seekPlayer(target), "resume seek");
}

void PlayerSeekChase::clampPendingSeekToSafePosition()
{
    IPlaybackEngine *engine = m_state.player();
    if (!m_pendingSeek || !engine)
        return;
    qint64 d = 0;
    try {
        d = chaseWholeSeconds(engine->duration());
    } catch (const std::exception &) {
        return;
    }
    // Under one whole second the length is not usable yet, and the target stays as it was.
    if (d < 1)
        return;
    const std::shared_ptr<HardSubPlayerInfo> info = m_state.hardSubInfo();
    const qint64 s = std::clamp<qint64>(chaseWholeSeconds(*m_pendingSeek), 0, d);
    const std::optional<qint64> safe = resolveSafeResumeSeconds(d,
        info ? info->endTime : std::nullopt, s,
        info ? info->segments : QList<EpisodeSegmentModel> {});
    if (!safe) {
        m_pendingSeek.reset();
        return;
    }
    // An unchanged second keeps its milliseconds: 61,500 ms stays so when 61 is the answer, while
    // any other answer replaces the target with a whole second.
    if (*safe == chaseWholeSeconds(*m_pendingSeek))
        return;
    m_pendingSeek = seconds(*safe);
}

} // namespace zuvo
