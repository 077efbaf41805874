#pragma once
#include "share/app_update/app_update_args.h"

#include <QFont>
#include <QWidget>
#include <functional>
#include <optional>

class QScrollArea;

namespace zuvo {
class ZuvoContainedButton;
class ZuvoText;
}

namespace zuvo {

// The shortened form of a release note's description laid out in `width` at most two lines:
// none when the whole text fits, otherwise the longest prefix (trailing white space removed)
// that fits together with "..." (the binary search over the number of characters).
std::optional<QString> shortenDescription(const QString &text, const QFont &font, qreal width);

// A release note's description in at most two lines; a shortened one ends in "..." drawn in
// the brand colour.
class TruncatedDescription : public QWidget
{
    Q_OBJECT
public:
    explicit TruncatedDescription(QString text, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    // The lines as drawn at the current width ("..." included).
    QStringList lines() const;
    bool isShortened() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QFont textFont() const;
    QStringList linesFor(qreal width) const;
    qreal layoutWidth(qreal width) const;

    QString m_text;
};

struct AppUpdateContentConfig
{
    AppUpdateArgs args;
    bool showCloseButton = false;
    // Without one the close button does nothing.
    std::function<void()> onClose;
    // The sheet's scroll view: dragging the content drags the sheet.
    QScrollArea *scrollController = nullptr;
    bool showDragHandle = false;
};

// The picture, heading, version, release notes and buttons of an available update.
class AppUpdateContent : public QWidget
{
    Q_OBJECT
public:
    explicit AppUpdateContent(AppUpdateContentConfig config, QWidget *parent = nullptr);

    const AppUpdateContentConfig &config() const { return m_config; }
    // Null when the notes list is empty.
    QWidget *notesBox() const { return m_notesBox; }

    ZuvoContainedButton *downloadButton() const { return m_download; }
    ZuvoContainedButton *closeButton() const { return m_close; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void refreshTexts();

    AppUpdateContentConfig m_config;
    QWidget *m_notesBox = nullptr;
    ZuvoText *m_heading = nullptr;
    ZuvoText *m_version = nullptr;
    ZuvoContainedButton *m_download = nullptr;
    ZuvoContainedButton *m_close = nullptr;
};

} // namespace zuvo
