#pragma once
// Chasing the position the engine must reach: the start or resume position, or the one to
// restore after a reopen. The engine may report stale positions while it loads and may drop a
// seek, so the target is kept, shown in place of the engine's position and sought again (a few
// times, spaced) until the engine is near it. Its own piece: the rules are subtle and only the
// session's position handling and the manual seeks reach them.
#include <QtGlobal>
#include <chrono>
#include <optional>

namespace zuvo {

class DesktopVideoPlayerState;

class PlayerSeekChase
{
public:
    using ms = std::chrono::milliseconds;

    static constexpr int kMaxPendingSeeks = 6;
    static constexpr qint64 kPendingSeekSpacingMs = 800;
    static constexpr qint64 kSeekReachedMs = 4000;
    // A manual seek is reached once the engine reports a position this near its target (seeks
    // step by 10 seconds and more), or given up when the engine has not got there this long
    // after it was asked for.
    static constexpr qint64 kManualSeekReachedMs = 2000;
    static constexpr qint64 kManualSeekPatienceMs = 3000;

    explicit PlayerSeekChase(DesktopVideoPlayerState &state);

    std::optional<ms> pendingSeek() const { return m_pendingSeek; }
    // A new target replaces a manual seek on its way too.
    void setPendingSeek(std::optional<ms> position)
    {
        m_pendingSeek = position;
        m_manualSeek.reset();
    }
    // A new open counts its seeks afresh.
    void restartAttempts();
    // A manual seek or a seek-bar drag ends the chase.
    void dropPendingSeek();

    // A seek the user asked for. Until the engine reports a position near it, the target stands
    // in for the engine's stale position, so seeks pressed faster than the engine seeks add up.
    void noteManualSeek(ms target);
    // The manual seek the engine, now at `enginePosition`, has not reached yet.
    std::optional<ms> unreachedManualSeek(ms enginePosition);

    // The target the screen shows instead of an engine position that has not reached it yet
    // (the chased one, or a manual seek's); none once the position counts (the target reached,
    // or the seeks used up).
    std::optional<ms> heldPosition(ms enginePosition);
    void applyPendingSeekIfNeeded();
    void clampPendingSeekToSafePosition();

private:
    ms readPositionOrShown() const;

    DesktopVideoPlayerState &m_state;
    std::optional<ms> m_pendingSeek;
    int m_pendingSeekAttempts = 0;
    std::optional<qint64> m_lastPendingSeekAt;
    std::optional<ms> m_manualSeek;
    qint64 m_manualSeekAt = 0;
};

} // namespace zuvo
