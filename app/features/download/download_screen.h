#pragma once
// An episode's download page: its direct file links, grouped by mirror, to open or copy.
#include <QList>
#include <QString>
#include <QWidget>
#include <memory>

class QStackedLayout;
class QVBoxLayout;

namespace zuvo {

class DownloadBloc;
class DownloadItem;
class ZuvoContainedButton;

struct DownloadGroup
{
    // 1, 2, 4 or 5: the mirror's place among the five.
    int serverNumber = 0;
    QString mirror;
    bool halfPrice = false;
};

// The groups the page lists for the host the link-list address names.
QList<DownloadGroup> downloadGroupsFor(const QString &jsonPlayer);

class DownloadScreen : public QWidget
{
    Q_OBJECT
public:
    DownloadScreen(QString title, QString jsonPlayer, std::shared_ptr<DownloadBloc> bloc,
        QWidget *parent = nullptr);

    enum class View { loading, noLink, links };
    QString title() const { return m_title; }
    QString jsonPlayer() const { return m_jsonPlayer; }
    View view() const { return m_view; }
    ZuvoContainedButton *tryAgainButton() const { return m_tryAgain; }
    QList<DownloadItem *> items() const;
    QStringList groupTitles() const;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void render();
    // `encoded`: the stored user's encoded name, which every link carries.
    void buildLinks(const QString &encoded);
    QWidget *buildNotice(QWidget *parent);
    QWidget *buildGroup(
        const DownloadGroup &group, const QString &encodedUsername, QWidget *parent);
    void refreshTexts();

    QString m_title;
    QString m_jsonPlayer;
    std::shared_ptr<DownloadBloc> m_bloc;
    View m_view = View::loading;
    bool m_requested = false;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_loading = nullptr;
    QWidget *m_noLink = nullptr;
    ZuvoContainedButton *m_tryAgain = nullptr;
    QWidget *m_links = nullptr;
};

} // namespace zuvo
