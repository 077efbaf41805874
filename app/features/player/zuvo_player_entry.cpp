#include "features/player/zuvo_player_entry.h"

namespace zuvo {

namespace {

RoutePlaceholderPage::Arguments describe(const std::optional<QString> &episodeId,
    const std::shared_ptr<IPlayerInfo> &info, std::optional<qint64> startPositionSeconds,
    const QString &title)
{
    const QString none = QStringLiteral("none");
    QString source;
    if (auto *local = dynamic_cast<LocalPlayerInfo *>(info.get()))
        source = QStringLiteral("local ") + local->localVideoPath;
    else if (auto *online = dynamic_cast<HardSubPlayerInfo *>(info.get()))
        source = QStringLiteral("online ") + online->jsonPlayer.value_or(none);
    return { { QStringLiteral("episodeId"), episodeId.value_or(none) },
        { QStringLiteral("source"), source },
        { QStringLiteral("startPositionSeconds"),
            startPositionSeconds ? QString::number(*startPositionSeconds) : none },
        { QStringLiteral("title"), title } };
}

} // namespace

DesktopVideoPlayer::DesktopVideoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader, QWidget *parent)
    : RoutePlaceholderPage(QStringLiteral("DesktopVideoPlayer"), QStringLiteral("player"),
        describe(episodeId, info, startPositionSeconds, title), parent)
    , episodeId(std::move(episodeId))
    , info(std::move(info))
    , startPositionSeconds(startPositionSeconds)
    , title(std::move(title))
    , m_loader(std::move(loader))
{ }

DesktopVideoPlayer *buildZuvoPlayer(std::optional<QString> episodeId,
    std::shared_ptr<IPlayerInfo> info, std::optional<qint64> startPositionSeconds, QString title,
    std::shared_ptr<ZuvoPlayerBloc> loader)
{
    return new DesktopVideoPlayer(std::move(episodeId), std::move(info), startPositionSeconds,
        std::move(title), std::move(loader));
}

} // namespace zuvo
