#pragma once
#include "core/utils/json_read.h"

#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

namespace zuvo {

// One mirror of the service's streaming-server list, and the rules that pick a mirror.
struct PlayerServerModel
{
    // The mirror label.
    QString id;
    qint64 order = 0;
    QString label;
    bool isHalfPrice = false;
    bool isAvailable = false;
    bool isSelectable = false;
    bool isDefault = false;
    bool vipOnly = false;

    static PlayerServerModel fromJson(const Json &object);
    // A bare list or an object with a "servers" list; entries without id are dropped; sorted by
    // order, then id.
    static QList<PlayerServerModel> listFromJson(const Json &answer);
    // The five mirrors in order, mirror 1 the default: used when no list entry qualifies.
    static QList<PlayerServerModel> builtIn();

    static bool canSelect(const PlayerServerModel &server, bool isVip);
    bool showInPlayerSettings() const { return isSelectable && !id.isEmpty(); }
    static QString displayName(
        const PlayerServerModel &server, const std::function<QString(qint64)> &fallback);

    static QString defaultIdFrom(const QList<PlayerServerModel> &list, bool isVip = true);
    static QString resolveSelectableId(bool isVip, const std::optional<QString> &rememberedId,
        const QList<PlayerServerModel> &list);
    static std::optional<QString> nextFailoverId(const QString &failedId, bool isVip,
        const QList<PlayerServerModel> &list, const QSet<QString> &tried);

    bool operator==(const PlayerServerModel &) const = default;
};

} // namespace zuvo
