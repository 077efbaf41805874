#pragma once
// The offline library: the anime the download store holds tasks for, followed live, in the
// remembered order.
#include "features/download/data/repository/download_library_repository.h"
#include "features/download/local/download_list_sort.h"
#include "share/download_manager/download_manager.h"
#include "share/download_manager/download_settings.h"

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace zuvo {

class DownloadSortMenuButton;
class ZuvoAppBar;
class ZuvoContainedButton;

// What the library shows: a card per anime with a stored copy, in order, with its task count;
// `noTasks` when the store holds no task at all.
struct DownloadLibraryView
{
    struct Card
    {
        QString animeId;
        int count = 0;
        AnimeDetailDlModel detail;
        bool operator==(const Card &) const = default;
    };
    bool noTasks = true;
    QList<Card> cards;
    bool operator==(const DownloadLibraryView &) const = default;
};

class DownloadLocalScreen : public QWidget
{
    Q_OBJECT
public:
    // Without a manager the store is taken as empty.
    DownloadLocalScreen(
        std::shared_ptr<DownloadManagerIMPL> manager, bool offline, QWidget *parent = nullptr);

    bool offline() const { return m_offline; }
    DownloadListSortMode sortMode() const { return m_mode; }
    // Stores the mode, then shows it; the settings' own store unless replaced.
    void chooseSort(DownloadListSortMode mode);
    void setSortStore(DownloadSortStore store) { m_store = std::move(store); }
    bool showsEmptyState() const { return m_showsEmpty; }
    // The anime ids of the cards shown, in order.
    QStringList shownAnimeIds() const { return m_shownIds; }
    QWidget *card(const QString &animeId) const;
    DownloadSortMenuButton *sortButton() const { return m_sort; }
    ZuvoContainedButton *reconnectButton() const { return m_reconnect; }
    void openAnime(const QString &animeId);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QCoro::Task<void> storeAndSwitch(DownloadListSortMode mode);
    void rebuildBar();
    // Selects the view of the store anew: it depends on the mode and the language too.
    void follow();
    DownloadLibraryView viewOf(const DownloadTaskGroups &groups) const;
    void render(const DownloadLibraryView &view);

    std::shared_ptr<DownloadManagerIMPL> m_manager;
    bool m_offline;
    DownloadSettings m_settings;
    DownloadLibraryRepository m_library;
    DownloadListSortMode m_mode;
    DownloadSortStore m_store;
    QMetaObject::Connection m_following;
    bool m_showsEmpty = false;
    QStringList m_shownIds;
    QVBoxLayout *m_layout = nullptr;
    ZuvoAppBar *m_bar = nullptr;
    DownloadSortMenuButton *m_sort = nullptr;
    ZuvoContainedButton *m_reconnect = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace zuvo
