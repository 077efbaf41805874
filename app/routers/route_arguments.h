#pragma once
// What each route reads from its location and extra. Routes do not validate beyond this: a
// missing optional text becomes the empty text, a number that is not whole becomes none, a flag
// other than its one accepted value is false.
#include "core/model/anime_detail_model.h"
#include "core/model/user_response_model.h"
#include "core/navigation/route_state.h"
#include "features/checkout_payment/domain/payment_result_details.h"
#include "share/playback/data/model/player_info.h"

#include <any>
#include <memory>
#include <optional>

namespace zuvo {

// The in-memory extra of a route that a rebuild without one falls back to.
class RememberedExtra
{
public:
    // The given extra (which becomes the remembered one), or the remembered one when none given.
    std::any resolve(const std::any &extra)
    {
        if (extra.has_value())
            m_value = extra;
        return m_value;
    }
    const std::any &value() const { return m_value; }

private:
    std::any m_value;
};

template <typename T> std::optional<T> extraAs(const std::any &extra)
{
    if (const T *value = std::any_cast<T>(&extra))
        return *value;
    return std::nullopt;
}

struct MainWrapperArguments
{
    std::optional<int> page;
    // The optional-update arguments, handed to the shell as they came.
    std::any updateArgs;
    static MainWrapperArguments from(const RouteState &state);
};

struct GenreSearchArguments
{
    QString genreId;
    std::optional<QString> genreLabel;
    static GenreSearchArguments from(const RouteState &state);
};

struct PlayerRouteArguments
{
    std::optional<QString> episodeId;
    std::shared_ptr<IPlayerInfo> info;
    std::optional<qint64> startPositionSeconds;
    QString title;
    static PlayerRouteArguments from(const RouteState &state);
};

struct DownloadRouteArguments
{
    QString title;
    // The link-list address as the query delivered it, decoded once.
    QString jsonPlayer;
    static DownloadRouteArguments from(const RouteState &state);
};

struct DownloadLocalAnimeDetailArguments
{
    QString animeId;
    QString title;
    bool offline = false;
    static DownloadLocalAnimeDetailArguments from(const RouteState &state);
};

namespace RouteArguments {
// A decimal whole number, or none.
std::optional<qint64> wholeNumber(const std::optional<QString> &text);
bool isTrue(const RouteState &state, const QString &key);
std::optional<UserModel> profileCompletionUser(const RouteState &state);
bool supportOpensCreateForm(const RouteState &state);
PaymentResultDetails checkoutDetails(const RouteState &state);
} // namespace RouteArguments

} // namespace zuvo
