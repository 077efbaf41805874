#pragma once
// The download page's group title and link row.
#include <QString>
#include <QWidget>

namespace zuvo {

class ZuvoIconButton;
class ZuvoText;
class ZuvoContainedButton;

// The link offered to the user: the link with the user's encoded name and ".mp4" appended.
QString downloadFinalUrl(const QString &link, const QString &encodedUsername);

class DownloadItemHeader : public QWidget
{
    Q_OBJECT
public:
    DownloadItemHeader(QString title, bool halfPrice, QWidget *parent = nullptr);
    ZuvoText *titleText() const { return m_title; }
    ZuvoContainedButton *badge() const { return m_badge; }

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refreshTexts();
    ZuvoText *m_title = nullptr;
    ZuvoContainedButton *m_badge = nullptr;
};

class DownloadItem : public QWidget
{
    Q_OBJECT
public:
    // `encodedUsername` of the stored user, read once by the page.
    DownloadItem(QString quality, QString link, QString encodedUsername, QWidget *parent = nullptr);

    QString quality() const { return m_quality; }
    QString finalUrl() const { return m_finalUrl; }
    QWidget *linkText() const;
    ZuvoIconButton *copyButton() const { return m_copy; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_quality;
    // Fixed for the life of the row.
    QString m_finalUrl;
    ZuvoText *m_link = nullptr;
    ZuvoIconButton *m_copy = nullptr;
};

} // namespace zuvo
