/*
 * Pins down how the list of playback servers is read from JSON and how one entry is chosen from
 * it. Reading tolerates odd types and shapes and yields a sorted list. The choosing functions take
 * such a list, and mostly the viewer's premium status too, to find the default, a remembered
 * choice or the next server after a failure. They get their whole state as arguments, so the tests
 * need no set-up beyond the small builders.
 */
#include "core/model/player_server_model.h"

#include "build_config.h"

#include <gtest/gtest.h>

using namespace zuvo;

namespace {

// With the defaults the entry can be picked by any user. The flags are positional: server("b",
// true, true, false, true) is premium-only and not the default.
PlayerServerModel server(const char *id, bool selectable = true, bool available = true,
    bool isDefault = false, bool vipOnly = false)
{
    PlayerServerModel s;
    s.id = id;
    s.isSelectable = selectable;
    s.isAvailable = available;
    s.isDefault = isDefault;
    s.vipOnly = vipOnly;
    return s;
}

QStringList ids(const QList<PlayerServerModel> &list)
{
    QStringList out;
    for (const auto &s : list)
        out.append(s.id);
    return out;
}

} // namespace

TEST(PlayerServerModel, ReadsFieldsStrictly)
{
    // Text and number fields are converted, so "3" becomes 3 and 5 becomes "5", but flags accept
    // JSON booleans alone: the text "true" and the number 1 both read as false.
    const auto s = PlayerServerModel::fromJson(Json::parse(
        R"({"id": " m2 ", "order": "3", "label": 5, "is_half_price": true, "is_available": "true",
            "is_selectable": 1, "is_default": true, "vip_only": false})"));
    EXPECT_EQ(s.id, "m2");
    EXPECT_EQ(s.order, 3);
    EXPECT_EQ(s.label, "5");
    EXPECT_TRUE(s.isHalfPrice);
    EXPECT_FALSE(s.isAvailable);
    EXPECT_FALSE(s.isSelectable);
    EXPECT_TRUE(s.isDefault);
    EXPECT_FALSE(s.vipOnly);
    EXPECT_EQ(PlayerServerModel::fromJson(Json::parse(R"({"order": "x"})")).order, 0);
}

TEST(PlayerServerModel, ListShapesAndOrder)
{
    // The empty id, the bare 7 and the entry without an id are dropped. The order "none" reads as
    // 0, which puts n first, then z with 1. Entries a and b share order 2 and are sorted by id,
    // although b comes first in the input.
    const char *entries
        = R"([{"id": "b", "order": 2}, {"id": "", "order": 0}, {"id": "z", "order": "1"},
                              {"id": "a", "order": 2}, 7, {"order": 0}, {"id": "n", "order": "none"}])";
    const Json bare = Json::parse(entries);
    const Json wrapped = Json { { "servers", bare } };
    const QStringList expected { "n", "z", "a", "b" };
    EXPECT_EQ(ids(PlayerServerModel::listFromJson(bare)), expected);
    EXPECT_EQ(ids(PlayerServerModel::listFromJson(wrapped)), expected);
    // An unexpected shape gives an empty list and does not throw.
    EXPECT_TRUE(PlayerServerModel::listFromJson(Json { { "servers", "none" } }).isEmpty());
    EXPECT_TRUE(PlayerServerModel::listFromJson(Json("text")).isEmpty());
}

TEST(PlayerServerModel, DefaultId)
{
    struct Case
    {
        const char *name;
        QList<PlayerServerModel> list;
        bool isVip;
        QString expected;
    };
    // The flagged default wins only if it is selectable, available and open to this user.
    // Otherwise the first usable entry in list order is taken, as with c after two unavailable
    // servers. If none is left, the answer is the built-in first mirror, which need not be in the
    // list.
    const Case cases[] = {
        { "flagged default", { server("a"), server("b", true, true, true) }, true, "b" },
        { "default premium-only for a free user",
            { server("a"), server("b", true, true, true, true) }, false, "a" },
        { "default premium-only for a premium user",
            { server("a"), server("b", true, true, true, true) }, true, "b" },
        { "default not available",
            { server("a", true, false), server("b", true, false, true), server("c") }, true, "c" },
        { "no default flagged", { server("a", false), server("b", true, false), server("c") }, true,
            "c" },
        { "empty list", {}, false, QStringLiteral(ZUVO_MIRROR_1) },
        { "nothing qualifies", { server("a", false) }, false, QStringLiteral(ZUVO_MIRROR_1) },
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlayerServerModel::defaultIdFrom(c.list, c.isVip), c.expected) << c.name;
    // Without the second argument the user is treated as premium: the same list gives "a" for a
    // free user in the table above.
    EXPECT_EQ(
        PlayerServerModel::defaultIdFrom({ server("a"), server("b", true, true, true, true) }),
        "b");
}

TEST(PlayerServerModel, BuiltInTable)
{
    const auto table = PlayerServerModel::builtIn();
    ASSERT_EQ(table.size(), 5);
    EXPECT_EQ(ids(table),
        (QStringList {
            ZUVO_MIRROR_1, ZUVO_MIRROR_2, ZUVO_MIRROR_3, ZUVO_MIRROR_4, ZUVO_MIRROR_5 }));
    EXPECT_TRUE(table[0].isDefault && table[0].isHalfPrice);
    // The third built-in server stays closed even to premium users, while the ones checked in the
    // loop are open to free users.
    EXPECT_FALSE(PlayerServerModel::canSelect(table[2], true));
    for (int i : { 1, 3, 4 })
        EXPECT_TRUE(PlayerServerModel::canSelect(table[i], false)) << i;
}

TEST(PlayerServerModel, RememberedChoice)
{
    const QList<PlayerServerModel> list { server("a", true, true, true),
        server("b", true, true, false, true), server("c", true, false) };
    // A remembered id is kept only while this user may still select it. A premium-only,
    // unavailable, unknown, empty or absent one falls back to the default, here a.
    EXPECT_EQ(PlayerServerModel::resolveSelectableId(true, QStringLiteral("b"), list), "b");
    EXPECT_EQ(PlayerServerModel::resolveSelectableId(false, QStringLiteral("b"), list), "a");
    EXPECT_EQ(PlayerServerModel::resolveSelectableId(true, QStringLiteral("c"), list), "a");
    EXPECT_EQ(PlayerServerModel::resolveSelectableId(true, QStringLiteral("gone"), list), "a");
    EXPECT_EQ(PlayerServerModel::resolveSelectableId(true, QString(), list), "a");
    EXPECT_EQ(PlayerServerModel::resolveSelectableId(true, std::nullopt, list), "a");
}

TEST(PlayerServerModel, NextAfterFailure)
{
    // x is not selectable and v is premium-only, so the candidates are a, b, c for a free user and
    // a, b, c, v for a premium one.
    const QList<PlayerServerModel> list { server("a"), server("x", false), server("b"), server("c"),
        server("v", true, true, false, true) };
    struct Case
    {
        const char *name;
        QString failed;
        bool isVip;
        QSet<QString> tried;
        std::optional<QString> expected;
    };
    // The search starts behind the failed server and wraps around. After c a free user comes to a,
    // which was tried, and then to b. The failed server is ruled out even when it is not in the
    // tried set: with b failed and a and c tried, nothing is left. A failed id that is no
    // candidate itself, such as x, still leads to an untried one.
    const Case cases[] = {
        { "wraps past the end", "c", false, { "a" }, "b" },
        { "next in order", "a", false, {}, "b" },
        { "premium candidate for a premium user", "c", true, { "c" }, "v" },
        { "all tried", "b", false, { "a", "c" }, std::nullopt },
        { "failed not a candidate", "x", false, { "a" }, "b" },
        { "failed unknown, all tried", "zz", false, { "a", "b", "c" }, std::nullopt },
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlayerServerModel::nextFailoverId(c.failed, c.isVip, list, c.tried), c.expected)
            << c.name;
    // A lone server is never offered as its own replacement, even with an empty tried set.
    EXPECT_EQ(PlayerServerModel::nextFailoverId("a", false, { server("a") }, {}), std::nullopt);
    EXPECT_EQ(PlayerServerModel::nextFailoverId("a", false, {}, {}), std::nullopt);
}

TEST(PlayerServerModel, DisplayNameAndSettingsVisibility)
{
    auto fallback = [](qint64 order) { return QStringLiteral("Server %1").arg(order); };
    PlayerServerModel s = server("a");
    s.order = 4;
    s.label = "  ";
    // A label of blanks counts as missing, so the name is built by the fallback from the order, 4.
    EXPECT_EQ(PlayerServerModel::displayName(s, fallback), "Server 4");
    s.label = " Fast ";
    EXPECT_EQ(PlayerServerModel::displayName(s, fallback), "Fast");
    EXPECT_TRUE(s.showInPlayerSettings());
    EXPECT_FALSE(server("").showInPlayerSettings());
    EXPECT_FALSE(server("a", false).showInPlayerSettings());
}
