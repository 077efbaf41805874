#pragma once
// What the in-app download dialog reads of the state holder that fetched an episode's quality
// links: busy, failed, or the links.
#include "core/model/hardsub_player_model.h"

#include <QObject>
#include <QString>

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

signals:
    void linksChanged();
};

} // namespace zuvo
