#pragma once
#include "features/home/bloc/home_bloc.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

namespace zuvo {

class IAuthManager;
class PaginationWidget;
class WidgetSliver;
class ZuvoAppBar;

// The home header: product name, tagline and the user's avatar or the sign-in button, following
// the login notifier and the stored user the holder reads.
class HomeAppBar : public QWidget
{
    Q_OBJECT
public:
    HomeAppBar(std::shared_ptr<HomeBloc> bloc, std::shared_ptr<IAuthManager> authManager,
        QWidget *parent = nullptr);
    bool showsAvatar() const { return m_showsAvatar; }
    ZuvoAppBar *bar() const;
    // The avatar's picture address, when signed in with a stored user who has one.
    std::optional<QString> avatarUrl() const { return m_avatarUrl; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    QWidget *buildTrailing();

    std::shared_ptr<HomeBloc> m_bloc;
    std::shared_ptr<IAuthManager> m_authManager;
    QPointer<QWidget> m_bar;
    bool m_showsAvatar = false;
    std::optional<QString> m_avatarUrl;
    QString m_builtLanguage;
};

// The first tab: carousel, today's airing and the seven catalogue rows of the shared HomeBloc.
class HomeScreen : public QWidget
{
    Q_OBJECT
public:
    enum class Body { loading, error, loaded };
    enum class Part { carousel, today, rows };

    HomeScreen(std::shared_ptr<HomeBloc> bloc, std::shared_ptr<IAuthManager> authManager,
        QWidget *parent = nullptr);
    ~HomeScreen() override;

    Body body() const { return m_body; }
    HomeAppBar *header() const { return m_header; }
    QWidget *bodyView() const { return m_bodyView; }
    PaginationWidget *loadedList() const { return m_loaded; }
    QWidget *part(Part part) const;
    // How often a part was built, for checking that each redraws only for its own fields.
    int buildCount(Part part) const { return m_builds[int(part)]; }
    std::optional<QString> requestedLanguage() const { return m_language; }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void requestData();
    void buildBody();
    void buildCarousel();
    void buildToday();
    void buildRows();
    void placeHeader();
    void openSectionList(int row);
    void openSchedule();
    QCoro::Task<void> refresh();

    std::shared_ptr<HomeBloc> m_bloc;
    std::optional<QString> m_language;
    Body m_body = Body::loading;
    HomeAppBar *m_header = nullptr;
    QPointer<QWidget> m_bodyView;
    PaginationWidget *m_loaded = nullptr;
    WidgetSliver *m_slivers[3] = {};
    QPointer<QWidget> m_parts[3];
    int m_builds[3] = {};
};

} // namespace zuvo
