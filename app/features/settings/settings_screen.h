#pragma once
#include "core/model/episode_video_qualities.h"
#include "core/model/player_server_model.h"
#include "share/playback/data/settings/player_playback_settings.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class BoxStore;
class IPlayerServersRepository;
class ZuvoItemSetting;

// The default quality and streaming server the player starts the next episode with.
class PlayerSettingsSection : public QWidget
{
    Q_OBJECT
public:
    // No repository: the built-in servers only. No store: the process's boxes.
    explicit PlayerSettingsSection(std::shared_ptr<IPlayerServersRepository> repository,
        BoxStore *store = nullptr, QWidget *parent = nullptr);

    EpisodeVideoQuality quality() const { return m_quality; }
    const QList<PlayerServerModel> &shownServers() const { return m_servers; }
    std::optional<QString> selectedServerId() const { return m_selectedId; }
    QList<PlayerServerModel> visibleServers() const;
    QString currentServerLabel() const;
    QString qualityLabel() const;
    bool isVip() const;

    void openQualitySheet();
    void openServerSheet();
    // Runs when a server fetch has been applied.
    void setServersAppliedHook(std::function<void()> hook) { m_appliedHook = std::move(hook); }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyServers(const QList<PlayerServerModel> &servers);
    void rebuild();
    void setQuality(EpisodeVideoQuality quality);
    void setServer(const QString &id);
    QString serverName(const PlayerServerModel &server) const;
    static QCoro::Task<void> loadServers(
        QPointer<PlayerSettingsSection> self, std::shared_ptr<IPlayerServersRepository> repository);

    std::shared_ptr<IPlayerServersRepository> m_repository;
    BoxStore *m_store;
    PlayerPlaybackSettings m_settings;
    EpisodeVideoQuality m_quality = EpisodeVideoQuality::p480;
    QList<PlayerServerModel> m_servers;
    std::optional<QString> m_selectedId;
    bool m_started = false;
    QWidget *m_rows = nullptr;
    std::function<void()> m_appliedHook;
};

// Theme, language and the player defaults; every choice is stored at once and the root view
// applies theme and language live.
class SettingsScreen : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsScreen(std::shared_ptr<IPlayerServersRepository> repository,
        BoxStore *store = nullptr, QWidget *parent = nullptr);

    PlayerSettingsSection *playerSection() const { return m_player; }
    // What the dark-mode switch shows: the stored theme, dark when nothing is stored.
    bool darkModeShown() const;
    void setDarkMode(bool dark);
    void setLanguage(const QString &languageCode);
    void openLanguageSheet();
    QString languageName() const;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();

    BoxStore *m_store;
    QVBoxLayout *m_barHolder;
    QVBoxLayout *m_topHolder;
    PlayerSettingsSection *m_player;
};

// Opens a choice sheet: a title, a subtitle and the tiles.
void showSettingsChoiceSheet(QWidget *context, QString title, QString subtitle,
    std::function<QList<QWidget *>()> tiles, qreal desktopInitial, qreal desktopMax,
    qreal desktopMin, qreal otherInitial, qreal otherMax, qreal otherMin);

} // namespace zuvo
