#pragma once
#include "core/widgets/zuvo_app_bar.h"
#include "share/favorites/bloc/favorite_bloc.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QStackedLayout;
class QVBoxLayout;

namespace zuvo {

class AnimeGridAnimationTracker;
class AnimeGridSliver;
class IAuthManager;
class PaginationWidget;

// The favourites tab: the signed-in viewer's favourites page by page, or a sign-in prompt. The
// holder is the process-wide one and outlives the tab.
class FavoritesScreen : public QWidget
{
    Q_OBJECT
public:
    FavoritesScreen(std::shared_ptr<FavoriteBloc> bloc, std::shared_ptr<IAuthManager> authManager,
        QWidget *parent = nullptr);
    ~FavoritesScreen() override;

    ZuvoAppBar *appBar() const { return m_appBar; }
    // Null while signed out.
    QWidget *refreshButton() const;
    // The prompt while signed out, the list while signed in.
    QWidget *signInPrompt() const { return m_prompt; }
    PaginationWidget *list() const { return m_list; }
    AnimeGridSliver *grid() const { return m_grid; }
    AnimeGridAnimationTracker *tracker() const { return m_tracker; }
    bool showsPrompt() const;

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void sendHasLogin();
    void onLanguageOrTheme();
    void onLoginChanged();
    void showBody();
    void renderList();
    void buildAppBar();
    QWidget *buildPrompt();
    void syncAnimationTracker(const FavoriteState &previous, const FavoriteState &current);
    void retry();
    QCoro::Task<void> refresh();
    int columns() const;

    std::shared_ptr<FavoriteBloc> m_bloc;
    std::shared_ptr<IAuthManager> m_authManager;
    // The list as last drawn: the entrance animations start on the ends of its loads.
    FavoriteState m_listShown;
    std::optional<QString> m_sentLanguage;
    QString m_builtLanguage;
    QVBoxLayout *m_column;
    QPointer<ZuvoAppBar> m_appBar;
    QPointer<QWidget> m_refresh;
    QStackedLayout *m_body;
    QPointer<QWidget> m_prompt;
    PaginationWidget *m_list;
    AnimeGridSliver *m_grid;
    AnimeGridAnimationTracker *m_tracker;
};

} // namespace zuvo
