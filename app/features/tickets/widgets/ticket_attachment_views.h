#pragma once
// A message's attachments as shown in its bubble: a picture tile that loads itself,
// and the file row it falls back to.
#include "share/tickets/data/model/ticket_model.h"

#include <QCoroTask>
#include <QImage>
#include <QWidget>

namespace zuvo {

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

} // namespace zuvo
