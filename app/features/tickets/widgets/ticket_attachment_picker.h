#pragma once
// The form's attachment list: the attach button, a strip of chips (one per file, removable while
// enabled) and the image-limit hint. It holds no list of its own: it shows the list it is given
// and hands every new list to its callback.
#include <QCoroTask>
#include <QStringList>
#include <QWidget>
#include <functional>

class QHBoxLayout;
class QScrollArea;

namespace zuvo {

class IFilePicker;
class ZuvoContainedButton;
class ZuvoText;

class TicketAttachmentChip : public QWidget
{
    Q_OBJECT
public:
    TicketAttachmentChip(QString path, bool removable, QWidget *parent = nullptr);
    QString path() const { return m_path; }
    QString label() const;
    bool isRemovable() const { return m_removable; }
    QRect removeRect() const;
    QSize sizeHint() const override;

signals:
    void removeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_path;
    bool m_removable;
};

class TicketAttachmentPicker : public QWidget
{
    Q_OBJECT
public:
    using Picker = std::function<IFilePicker *()>;

    TicketAttachmentPicker(QStringList attachments, std::function<void(QStringList)> onChanged,
        bool enabled, Picker picker, QWidget *parent = nullptr);

    void setAttachments(const QStringList &attachments);
    void setPickerEnabled(bool enabled);
    const QStringList &attachments() const { return m_attachments; }
    bool isPickerEnabled() const { return m_enabled; }

    ZuvoContainedButton *attachButton() const { return m_attach; }
    QList<TicketAttachmentChip *> chips() const;
    bool isHintShown() const;
    // What the attach button runs; completes when the pick is merged.
    QCoro::Task<void> attach();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();
    void retranslate();

    QStringList m_attachments;
    std::function<void(QStringList)> m_onChanged;
    bool m_enabled;
    Picker m_picker;
    ZuvoContainedButton *m_attach;
    QScrollArea *m_strip;
    QWidget *m_chipRow;
    QHBoxLayout *m_chipLayout;
    ZuvoText *m_hint;
};

} // namespace zuvo
