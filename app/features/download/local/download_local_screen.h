#pragma once
// The offline library: the anime the download store holds tasks for, followed live, in the
// remembered order.
#include "core/model/anime_detail_dl_model.h"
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

// The stored offline copy of an anime's names and cover, if any.
std::optional<AnimeDetailDlModel> storedAnimeDetailDl(const QString &animeId);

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
    void render(bool force);

    std::shared_ptr<DownloadManagerIMPL> m_manager;
    bool m_offline;
    DownloadSettings m_settings;
    DownloadListSortMode m_mode;
    DownloadSortStore m_store;
    DownloadTaskGroups m_groups;
    QString m_renderedKey;
    bool m_showsEmpty = false;
    QStringList m_shownIds;
    QVBoxLayout *m_layout = nullptr;
    ZuvoAppBar *m_bar = nullptr;
    DownloadSortMenuButton *m_sort = nullptr;
    ZuvoContainedButton *m_reconnect = nullptr;
    QWidget *m_body = nullptr;
};

} // namespace zuvo
