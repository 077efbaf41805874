#pragma once
// The two parts of the search tab's home view, the trending titles and the genre chips. Each
// follows its own slice of the holder's state, so a change elsewhere leaves it as drawn.
#include "core/model/anime_model.h"
#include "features/search/data/model/genre_model.h"
#include "features/search/widgets/search_slivers.h"

#include <functional>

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
    void build(const QList<GenreModel> &genres, bool loading);

    SearchBloc *m_bloc;
    std::function<void(const GenreModel &)> m_onSelected;
};

} // namespace zuvo
