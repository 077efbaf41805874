/*
 * Reads the streaming-server list and chooses a mirror id from it. The pickers walk a list in the
 * order given, so the sorting in listFromJson decides which mirror comes first and where failover
 * goes next. resolveSelectableId keeps a remembered choice while it still qualifies and otherwise
 * defers to defaultIdFrom, which falls back to the built-in mirrors. Nothing is remembered between
 * calls; the caller passes in the VIP state and the ids already tried.
 */
#include "core/model/player_server_model.h"

#include "build_config.h"

#include <algorithm>

namespace zuvo {

namespace {

// Only a JSON true sets a flag: missing, null, 1 and the text "true" all read as false.
bool strictlyTrue(const Json &object, const char *key)
{
    const auto it = object.find(key);
    return it != object.end() && it->is_boolean() && it->get<bool>();
}

bool permitted(const PlayerServerModel &server, bool isVip)
{
    return !server.vipOnly || isVip;
}

} // namespace

PlayerServerModel PlayerServerModel::fromJson(const Json &object)
{
    json::expectObject(object, "PlayerServerModel");
    PlayerServerModel out;
    // Trimming makes a blank id empty, and listFromJson drops entries with an empty id.
    if (const Json *id = json::member(object, "id"))
        out.id = json::textForm(*id).trimmed();
    if (const Json *order = json::member(object, "order")) {
        if (json::isInteger(*order))
            out.order = order->get<qint64>();
        else
            out.order = json::parseInteger(json::textForm(*order)).value_or(0);
    }
    if (const Json *label = json::member(object, "label"))
        out.label = json::textForm(*label);
    out.isHalfPrice = strictlyTrue(object, "is_half_price");
    out.isAvailable = strictlyTrue(object, "is_available");
    out.isSelectable = strictlyTrue(object, "is_selectable");
    out.isDefault = strictlyTrue(object, "is_default");
    out.vipOnly = strictlyTrue(object, "vip_only");
    return out;
}

QList<PlayerServerModel> PlayerServerModel::listFromJson(const Json &answer)
{
    // Points into the answer to avoid a copy, and stays null for any other shape, which gives an
    // empty list.
    const Json *list = nullptr;
    if (answer.is_array()) {
        list = &answer;
    } else if (answer.is_object()) {
        const auto it = answer.find("servers");
        if (it != answer.end() && it->is_array())
            list = &*it;
    }
    QList<PlayerServerModel> out;
    if (!list)
        return out;
    for (const Json &element : *list) {
        if (!element.is_object())
            continue;
        auto server = fromJson(element);
        if (!server.id.isEmpty())
            out.append(std::move(server));
    }
    // The id settles equal orders, so the result does not depend on the order received, except
    // between entries that share both.
    std::stable_sort(out.begin(), out.end(), [](const auto &a, const auto &b) {
        if (a.order != b.order)
            return a.order < b.order;
        return a.id < b.id;
    });
    return out;
}

QList<PlayerServerModel> PlayerServerModel::builtIn()
{
    auto entry = [](const char *label, qint64 order, bool halfPrice, bool usable, bool isDefault) {
        PlayerServerModel s;
        // The mirror label becomes the id, while the label field stays empty, so displayName asks
        // its fallback for a name based on the order.
        s.id = QString::fromUtf8(label);
        s.order = order;
        s.isHalfPrice = halfPrice;
        s.isAvailable = usable;
        s.isSelectable = usable;
        s.isDefault = isDefault;
        return s;
    };
    return {
        entry(ZUVO_MIRROR_1, 1, true, true, true),
        entry(ZUVO_MIRROR_2, 2, false, true, false),
        entry(ZUVO_MIRROR_3, 3, false, false, false),
        entry(ZUVO_MIRROR_4, 4, false, true, false),
        entry(ZUVO_MIRROR_5, 5, false, true, false),
    };
}

bool PlayerServerModel::canSelect(const PlayerServerModel &server, bool isVip)
{
    return server.isSelectable && !server.id.isEmpty() && server.isAvailable
        && permitted(server, isVip);
}

QString PlayerServerModel::displayName(
    const PlayerServerModel &server, const std::function<QString(qint64)> &fallback)
{
    const QString trimmed = server.label.trimmed();
    return trimmed.isEmpty() ? fallback(server.order) : trimmed;
}

QString PlayerServerModel::defaultIdFrom(const QList<PlayerServerModel> &list, bool isVip)
{
    // The default flag alone is not enough; a default that is unavailable or closed to this viewer
    // is passed over.
    for (const auto &s : list) {
        if (s.isDefault && s.isSelectable && !s.id.isEmpty() && s.isAvailable
            && permitted(s, isVip))
            return s.id;
    }
    // Without a usable default, the first usable entry in list order wins.
    for (const auto &s : list) {
        if (s.showInPlayerSettings() && s.isAvailable && permitted(s, isVip))
            return s.id;
    }
    // Reached for an empty list as well as for one where no entry qualifies.
    for (const auto &s : builtIn()) {
        if (canSelect(s, isVip))
            return s.id;
    }
    return QString::fromUtf8(ZUVO_MIRROR_1);
}

QString PlayerServerModel::resolveSelectableId(
    bool isVip, const std::optional<QString> &rememberedId, const QList<PlayerServerModel> &list)
{
    if (rememberedId && !rememberedId->isEmpty()) {
        // The remembered mirror must still be listed and selectable, so a VIP-only choice is
        // replaced once the viewer is no longer VIP.
        const bool stillValid = std::any_of(list.begin(), list.end(),
            [&](const auto &s) { return s.id == *rememberedId && canSelect(s, isVip); });
        if (stillValid)
            return *rememberedId;
    }
    return defaultIdFrom(list, isVip);
}

std::optional<QString> PlayerServerModel::nextFailoverId(const QString &failedId, bool isVip,
    const QList<PlayerServerModel> &list, const QSet<QString> &tried)
{
    QStringList candidates;
    for (const auto &s : list) {
        if (canSelect(s, isVip))
            candidates.append(s.id);
    }
    if (candidates.isEmpty())
        return std::nullopt;
    const qsizetype failedAt = candidates.indexOf(failedId);
    // A failed mirror that is not selectable has no place in the ring, so the search starts at the
    // front of the list.
    if (failedAt < 0) {
        for (const auto &id : candidates) {
            if (!tried.contains(id))
                return id;
        }
        return std::nullopt;
    }
    // Starts after the failed mirror and wraps around: with A, B, C and B failed, C is tried and
    // then A. Stopping before a full turn keeps it from returning to the failed position, and a
    // single candidate gives no result.
    for (qsizetype step = 1; step < candidates.size(); ++step) {
        const QString &id = candidates.at((failedAt + step) % candidates.size());
        if (!tried.contains(id))
            return id;
    }
    return std::nullopt;
}

} // namespace zuvo
