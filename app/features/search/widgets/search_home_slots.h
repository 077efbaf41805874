#pragma once
// The two parts of the search tab's home view, the trending titles and the genre chips. Each
// follows its own slice of the holder's state, so a change elsewhere leaves it as drawn.
#include "core/model/anime_model.h"
#include "core/network/zuvo_exception.h"
#include "features/search/data/model/genre_model.h"
#include "features/search/widgets/search_slivers.h"

#include <functional>
#include <optional>

namespace zuvo {

class SearchBloc;

class SearchTrendingSlot : public SearchSlotWidget
{
public:
    // Texts and colours come from `context` (the screen); taps go to `onSelected`.
    SearchTrendingSlot(
        SearchBloc *bloc, QWidget *context, std::function<void(const AnimeModel &)> onSelected);
    // Draws again from the current state: the theme or the language changed.
    void rebuild();

private:
    void build(const QList<AnimeModel> &popular, bool loading);

    SearchBloc *m_bloc;
    QWidget *m_context;
    std::function<void(const AnimeModel &)> m_onSelected;
};

class SearchGenresSlot : public SearchSlotWidget
{
public:
    SearchGenresSlot(SearchBloc *bloc, std::function<void(const GenreModel &)> onSelected);
    void rebuild();

private:
    // Nothing while the list failed to load: the error view stands in its place.
    void build(const QList<GenreModel> &genres, bool loading, bool failed);

    SearchBloc *m_bloc;
    std::function<void(const GenreModel &)> m_onSelected;
};

// The error view with its retry while the trending titles or the genres failed to load and
// none are shown; nothing otherwise.
class SearchHomeErrorSlot : public SearchSlotWidget
{
public:
    SearchHomeErrorSlot(SearchBloc *bloc, std::function<void()> onRetry);
    // Whether the genres failed too, so that the view stands alone below the app bar.
    bool standsAlone() const { return m_standsAlone; }

private:
    void build(const std::optional<ZuvoException> &error, bool alone);

    std::function<void()> m_onRetry;
    bool m_standsAlone = false;
};

} // namespace zuvo
