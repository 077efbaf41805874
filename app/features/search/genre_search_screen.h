#pragma once
#include "features/search/bloc/search_bloc.h"

#include <QCoroTask>
#include <QWidget>
#include <memory>
#include <optional>

namespace zuvo {

class AnimeGridSliver;
class PaginationWidget;
class ZuvoAppBar;

// The catalogue titles of one genre, page by page: a search with an empty query and the genre
// as its only filter, on a holder of its own.
class GenreSearchScreen : public QWidget
{
    Q_OBJECT
public:
    GenreSearchScreen(QString genreId, std::optional<QString> genreLabel,
        std::shared_ptr<SearchBloc> bloc, QWidget *parent = nullptr);

    // The trimmed label when it is not empty, the identifier otherwise.
    static QString titleFor(const QString &genreId, const std::optional<QString> &genreLabel);

    QString genreId() const { return m_genreId; }
    std::optional<QString> genreLabel() const { return m_genreLabel; }
    QString title() const { return titleFor(m_genreId, m_genreLabel); }
    SearchBloc *bloc() const { return m_bloc.get(); }
    ZuvoAppBar *appBar() const { return m_appBar; }
    PaginationWidget *list() const { return m_list; }
    AnimeGridSliver *grid() const { return m_grid; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    QCoro::Task<void> refresh();
    QString languageCode() const;

    QString m_genreId;
    std::optional<QString> m_genreLabel;
    SearchFilters m_filters;
    std::shared_ptr<SearchBloc> m_bloc;
    bool m_searchSent = false;
    ZuvoAppBar *m_appBar;
    PaginationWidget *m_list;
    AnimeGridSliver *m_grid;
};

} // namespace zuvo
