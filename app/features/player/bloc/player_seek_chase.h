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

    explicit PlayerSeekChase(DesktopVideoPlayerState &state);

    std::optional<ms> pendingSeek() const { return m_pendingSeek; }
    void setPendingSeek(std::optional<ms> position) { m_pendingSeek = position; }
    // A new open counts its seeks afresh.
    void restartAttempts();
    // A manual seek or a seek-bar drag ends the chase.
    void dropPendingSeek();

    // The target the screen shows instead of an engine position that has not reached it yet;
    // none once the position counts (the target reached, or the seeks used up).
    std::optional<ms> heldPosition(ms enginePosition);
    void applyPendingSeekIfNeeded();
    void clampPendingSeekToSafePosition();

private:
    ms readPositionOrShown() const;

    DesktopVideoPlayerState &m_state;
    std::optional<ms> m_pendingSeek;
    int m_pendingSeekAttempts = 0;
    std::optional<qint64> m_lastPendingSeekAt;
};

} // namespace zuvo
