#pragma once
// One anime of the offline library: its download tasks by season, each as an episode row,
// followed live; the screen leaves once the anime has no task left.
#include "features/download/local/download_list_sort.h"
#include "routers/app_routers.h"
#include "share/download_manager/download_manager.h"
#include "share/download_manager/download_settings.h"

#include <QWidget>
#include <memory>

class QVBoxLayout;

namespace zuvo {

class DownloadEpisodeItem;
class DownloadSortMenuButton;
class ZuvoAppBar;
class ZuvoContainedButton;

// What the anime screen lists: the anime's seasons in order, each with its tasks. Two views are
// equal when the same episodes stand in the same seasons in the same order: each row follows its
// own task.
struct DownloadAnimeView
{
    DownloadSeasonGroups seasons;
    qsizetype taskCount() const;
    bool operator==(const DownloadAnimeView &other) const;
};

class DownloadLocalAnimeDetailScreen : public QWidget, public RouteAwareObserver::Subscriber
{
    Q_OBJECT
public:
    DownloadLocalAnimeDetailScreen(QString animeId, QString title, bool offline,
        std::shared_ptr<DownloadManagerIMPL> manager, QWidget *parent = nullptr);
    ~DownloadLocalAnimeDetailScreen() override;

    DownloadListSortMode sortMode() const { return m_mode; }
    void chooseSort(DownloadListSortMode mode);
    void setSortStore(DownloadSortStore store) { m_store = std::move(store); }
    QString barTitle() const;
    // "Season 1" headings and the rows under them, in order.
    QStringList seasonHeadings() const;
    QList<DownloadEpisodeItem *> rows() const;
    DownloadSortMenuButton *sortButton() const { return m_sort; }
    ZuvoContainedButton *openAnimeButton() const { return m_openAnime; }

    void didPopNext() override;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> storeAndSwitch(DownloadListSortMode mode);
    // Selects the view of the store anew: it depends on the mode and the language too.
    void follow();
    DownloadAnimeView viewOf(const DownloadTaskGroups &groups) const;
    void render(const DownloadAnimeView &view);
    void leave();

    QString m_animeId;
    QString m_title;
    bool m_offline;
    std::shared_ptr<DownloadManagerIMPL> m_manager;
    DownloadSettings m_settings;
    DownloadListSortMode m_mode;
    DownloadSortStore m_store;
    bool m_leaveRequested = false;
    bool m_subscribed = false;
    QMetaObject::Connection m_following;
    QVBoxLayout *m_layout = nullptr;
    QWidget *m_content = nullptr;
    ZuvoAppBar *m_bar = nullptr;
    DownloadSortMenuButton *m_sort = nullptr;
    ZuvoContainedButton *m_openAnime = nullptr;
};

} // namespace zuvo
