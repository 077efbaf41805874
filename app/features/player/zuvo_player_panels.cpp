// The player's panels over the video: the speed menu and the settings panel.
#include "features/player/zuvo_player_entry.h"

#include "features/player/widgets/player_overlays.h"
#include "features/player/widgets/player_settings_sheet.h"

#include <algorithm>

namespace zuvo {

void DesktopVideoPlayer::openSpeedMenu()
{
    // Restarted before the open-panel check, so a press that opens nothing still counts as
    // activity; openSettings() restarts it only when it goes on to open.
    m_state->restartHideTimer();
    // One panel at a time; a closed one may still wait for its deletion.
    if (openPanel())
        return;
    m_speedDialog = new SpeedDialog(m_state.get(), m_page);
    presentPanel(m_speedDialog);
}

// Shared last step of both openers. The closed handler is connected before the panel shows, so no
// close is missed, and the caller has already stored the panel in its member, where openPanel()
// looks for it.
void DesktopVideoPlayer::presentPanel(PlayerModal *panel)
{
    connect(panel, &PlayerModal::closed, this, [this] {
        if (m_state->isLive()) {
            setFocus();
            m_state->restartHideTimer();
        }
    });
    layoutStack();
    panel->present();
}

PlayerModal *DesktopVideoPlayer::openPanel() const
{
    for (PlayerModal *panel :
        { (PlayerModal *)m_settingsDialog.data(), (PlayerModal *)m_speedDialog.data() }) {
        if (panel && !panel->isClosed())
            return panel;
    }
    return nullptr;
}

void DesktopVideoPlayer::openSettings()
{
    DesktopVideoPlayerState *state = m_state.get();
    ServerQualitySelection *selection = state->selection();
    const QualityEntryPtr selected = selection->selectedQuality();
    // The sheet needs a current quality for its selected label, so without one nothing opens.
    if (!selected || openPanel())
        return;
    state->restartHideTimer();
    // Places the sheet 16 from the right and 56 from the top. A 400x700 panel in a 1280x720 area
    // gets width min(400, 380) = 380, x = 1280 - 16 - 380 = 884 and height min(700, 720 - 72) =
    // 648, which leaves 16 below it.
    m_settingsDialog = new PlayerModal(
        138,
        [](QSize area, QSize panel) {
            const int width = std::min(panel.width(), 380);
            return QRect(area.width() - 16 - width, 56, width,
                std::min(panel.height(), std::max(0, area.height() - 72)));
        },
        m_page);
    QPointer<PlayerModal> dialog = m_settingsDialog;
    auto close = [dialog] {
        if (dialog)
            dialog->dismiss();
    };
    PlayerSettingsSheet::Fields fields;
    for (const QualityEntryPtr &option : selection->qualityOptions)
        fields.qualityLabels << option->label;
    fields.selectedQualityLabel = selected->label;
    fields.speed = state->playbackSpeed();
    fields.isVip = selection->isVipUser();
    QPointer<DesktopVideoPlayerState> s(state);
    // The state is checked after close() through its own guarded pointer, as the callback may
    // outlive it.
    fields.onQualitySelected = [s, close](QString label) {
        close();
        // The choice keeps the position: the selection captures it before reopening.
        if (s)
            s->selection()->chooseQualityLabel(label);
    };
    fields.onSpeedSelected = [s, close](double speed) {
        close();
        if (s)
            s->setSpeed(speed);
    };
    // Without server switching the three server fields keep their defaults.
    if (selection->canSwitchServer()) {
        fields.servers = selection->settingsServerOptions();
        fields.selectedServerId = selection->currentServerId;
        fields.onServerSelected = [s, close](QString id) {
            close();
            if (s)
                s->selection()->chooseServer(id);
        };
    }
    m_settingsDialog->setPanel(new PlayerSettingsSheet(std::move(fields), m_page));
    presentPanel(m_settingsDialog);
}

} // namespace zuvo
