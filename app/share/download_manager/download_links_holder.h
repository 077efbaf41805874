#pragma once
// What the in-app download dialog reads of the state holder that fetched an episode's quality
// links: busy, failed, or the links; and the server the user chose last, which it keeps.
#include "core/model/hardsub_player_model.h"

#include <QObject>
#include <QString>
#include <optional>

namespace zuvo {

struct DownloadLinksState
{
    enum class Kind { loading, failure, loaded };
    Kind kind = Kind::loading;
    HardsubPlayerModel links;
};

class DownloadLinksHolder : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual DownloadLinksState linksState() const = 0;
    // Fetches the link list at the address again.
    virtual void requestLinks(QString jsonPlayer) = 0;

    // The server of the last chosen download (trimmed), none when not stored or unreadable.
    std::optional<QString> lastServer() const;
    // Kept for the next dialog; a failed write is only logged.
    void rememberServer(const QString &serverId);

signals:
    void linksChanged();
};

} // namespace zuvo
