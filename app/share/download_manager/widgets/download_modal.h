#pragma once
// The in-app download dialog: a sheet in which the user picks a streaming server and a quality
// of an episode; each quality shows its file size, probed on demand.
#include "core/model/player_server_model.h"
#include "share/download_manager/download_links_holder.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class IDownloadManager;
class IPlayerServersRepository;

struct DownloadSelection
{
    QString link;
    QString quality;
    QString serverId;

    bool operator==(const DownloadSelection &) const = default;
};

class DownloadServerChip;
class DownloadQualityRow;

class DownloadModal : public QWidget
{
    Q_OBJECT
public:
    using SizeProbe = std::function<QCoro::Task<qint64>(QString link)>;

    struct Config
    {
        // Also keeps the server last chosen; none: no server is remembered either way.
        QPointer<DownloadLinksHolder> holder;
        std::shared_ptr<IPlayerServersRepository> servers;
        // The repository's last list (the built-in one until a fetch succeeded).
        QList<PlayerServerModel> lastServers;
        SizeProbe probeSize;
        QString jsonPlayer;
        QString title;
        std::function<void(const DownloadSelection &)> onChosen;
    };

    explicit DownloadModal(Config config, QWidget *parent = nullptr);

    QString selectedServer() const { return m_selected; }
    QList<PlayerServerModel> offeredServers() const { return m_offered; }
    QList<DownloadServerChip *> chips() const;
    QList<DownloadQualityRow *> rows() const;
    // The size shown for a link: none while unknown, "-" after a failed probe.
    std::optional<QString> sizeText(const QString &link) const;

    void chooseServer(const QString &id);
    void choose(const QString &quality, const QString &link);

protected:
    void showEvent(QShowEvent *event) override;

private:
    void applyServers(const QList<PlayerServerModel> &list);
    QCoro::Task<void> loadServers();
    QCoro::Task<void> probe(QString link);
    void rebuild();
    bool isPremium() const;

    Config m_config;
    QString m_selected;
    QList<PlayerServerModel> m_offered;
    QHash<QString, std::optional<qint64>> m_sizes;
    QSet<QString> m_loading;
    QVBoxLayout *m_layout;
    bool m_chosen = false;
};

// One server of the dialog: its name, a half-price badge, a lock when premium keeps it closed.
class DownloadServerChip : public QWidget
{
    Q_OBJECT
public:
    DownloadServerChip(const PlayerServerModel &server, QString name, bool selected,
        bool selectable, bool locked, QWidget *parent = nullptr);
    QString serverId() const { return m_server.id; }
    bool isSelected() const { return m_selected; }
    bool isSelectable() const { return m_selectable; }
    bool showsLock() const { return m_locked; }
    QSize sizeHint() const override;

signals:
    void chosen(const QString &id);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString badgeText() const;

    PlayerServerModel m_server;
    QString m_name;
    bool m_selected;
    bool m_selectable;
    bool m_locked;
};

class DownloadQualityRow : public QWidget
{
    Q_OBJECT
public:
    DownloadQualityRow(QString quality, QString link, QWidget *parent = nullptr);
    QString quality() const { return m_quality; }
    QString link() const { return m_link; }
    // None shows the progress ring.
    void setSizeText(std::optional<QString> text);
    std::optional<QString> sizeText() const { return m_sizeText; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_quality;
    QString m_link;
    std::optional<QString> m_sizeText;
};

// Opens the dialog as a sheet over the context; the selection, or nothing when dismissed. The
// holder already fetches the links of jsonPlayer.
QCoro::Task<std::optional<DownloadSelection>> showDownloadModal(DownloadLinksHolder *holder,
    QWidget *context, IDownloadManager *manager, QString jsonPlayer, QString title,
    std::shared_ptr<IPlayerServersRepository> servers, QList<PlayerServerModel> lastServers);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::DownloadSelection)
