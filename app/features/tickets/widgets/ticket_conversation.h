#pragma once
// The pieces of a ticket conversation: day separators, message bubbles with their Markdown text
// and attachments, the header of the conversation and the full-screen image viewer.
#include "features/tickets/data/model/ticket_model.h"

#include <QCoroTask>
#include <QPointer>
#include <QTextBrowser>
#include <QWidget>
#include <functional>

namespace zuvo {

class ElidedTextLabel;
class ZuvoIconButton;

// Only these reach the system's browser: http, https and mailto. Anything else (file,
// javascript, an app's own scheme) is logged and dropped.
bool isOpenableLink(const QString &url);
void openTicketLink(const QString &url);
// Pictures are fetched only over http or https.
bool isFetchableImageUrl(const QString &url);

class TicketDaySeparator : public QWidget
{
    Q_OBJECT
public:
    explicit TicketDaySeparator(QString text, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
};

// A message's Markdown, read-only and selectable, as tall as its content. Raw HTML stays text,
// nothing is fetched for it (a picture shows as its address) and a tapped link goes through
// openTicketLink.
class TicketMarkdownView : public QTextBrowser
{
    Q_OBJECT
public:
    explicit TicketMarkdownView(QString markdown, QWidget *parent = nullptr);
    QString markdown() const { return m_markdown; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QVariant loadResource(int type, const QUrl &name) override;
    // The link under the point of the document, empty when none.
    QString linkAt(const QPoint &point) const;

signals:
    void linkTapped(const QString &url);

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void restyle();

    QString m_markdown;
};

// A file attachment: a PDF or a generic file icon and the name (or the address), one line.
class TicketFileRow : public QWidget
{
    Q_OBJECT
public:
    explicit TicketFileRow(TicketAttachmentModel attachment, QWidget *parent = nullptr);
    const TicketAttachmentModel &attachment() const { return m_attachment; }
    QString iconAsset() const;
    QString label() const;
    void tap();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TicketAttachmentModel m_attachment;
};

// An image attachment loaded from its own address through the picture cache, 120 pixels high
// and cropped to cover; a file row when it cannot be loaded.
class TicketAttachmentTile : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { loading, image, file };
    explicit TicketAttachmentTile(TicketAttachmentModel attachment, QWidget *parent = nullptr);
    Shown shown() const { return m_shown; }
    TicketFileRow *fileRow() const { return m_fileRow; }
    const QImage &image() const { return m_image; }
    void tap();
    QSize sizeHint() const override;

signals:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QCoro::Task<void> load();
    void showFileRow();

    TicketAttachmentModel m_attachment;
    Shown m_shown = Shown::loading;
    QImage m_image;
    QWidget *m_spinner = nullptr;
    TicketFileRow *m_fileRow = nullptr;
};

class TicketMessageBubble : public QWidget
{
    Q_OBJECT
public:
    explicit TicketMessageBubble(TicketMessageModel message, QWidget *parent = nullptr);
    const TicketMessageModel &message() const { return m_message; }
    // The bubble itself (without its heading line).
    QWidget *bubble() const { return m_bubble; }
    TicketMarkdownView *textView() const { return m_text; }
    QList<TicketAttachmentTile *> tiles() const;
    QString senderText() const;
    QString timeText() const;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void restyle();

    TicketMessageModel m_message;
    QWidget *m_column;
    QWidget *m_bubble;
    ElidedTextLabel *m_sender;
    ElidedTextLabel *m_time;
    TicketMarkdownView *m_text = nullptr;
};

struct TicketDetailAppBarActions
{
    std::function<void()> onBack;
    std::function<void()> onClose;
    std::function<void()> onRate;
};

class TicketDetailAppBar : public QWidget
{
    Q_OBJECT
public:
    TicketDetailAppBar(TicketModel ticket, bool closing, bool rating,
        TicketDetailAppBarActions actions, QWidget *parent = nullptr);
    ZuvoIconButton *backButton() const { return m_back; }
    // "Close ticket" or "Rate ticket" when offered, else null.
    QWidget *actionButton() const { return m_action; }
    QString actionText() const;
    bool isShowingSpinner() const { return m_spinner != nullptr; }
    bool isShowingRating() const { return m_rating != nullptr; }
    QString subjectText() const { return m_ticket.subject; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TicketModel m_ticket;
    ZuvoIconButton *m_back = nullptr;
    QWidget *m_action = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_rating = nullptr;
};

// The full-screen picture: fitted at first, zoomed by the wheel and panned by dragging.
class TicketImageViewer : public QWidget
{
    Q_OBJECT
public:
    enum class Shown { loading, image, broken };
    static constexpr qreal kMinScale = 1.0;
    static constexpr qreal kMaxScale = 4.0;

    explicit TicketImageViewer(QString url, QWidget *parent = nullptr);
    Shown shown() const { return m_shown; }
    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    ZuvoIconButton *closeButton() const { return m_close; }
    void zoomBy(qreal factor, QPointF around);

signals:
    void settled();

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QCoro::Task<void> load();
    QRectF fittedRect() const;
    void clampOffset();

    QString m_url;
    Shown m_shown = Shown::loading;
    QImage m_image;
    qreal m_scale = 1.0;
    QPointF m_offset;
    QPointF m_dragFrom;
    QWidget *m_spinner;
    ZuvoIconButton *m_close;
};

// Pushes the viewer as a full-screen page on the navigator around the context.
void showTicketAttachmentImageViewer(QWidget *context, const QString &url);

} // namespace zuvo
