#pragma once
// One downloaded (or downloading) episode of the offline library: progress, sizes, status and
// its actions, following its task live.
#include "core/model/download_task_model.h"
#include "core/utils/clock.h"
#include "core/widgets/zuvo_tooltip_bubble.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <optional>

class QVBoxLayout;

namespace zuvo {

class DownloadManagerIMPL;
class ElidedTextLabel;
class ZuvoIconButton;
class ZuvoText;

// The percentage and, once a transfer has run, its elapsed time; a one-second ticker keeps the
// time counting while the task downloads.
class DownloadPercentAndElapsed : public QWidget
{
    Q_OBJECT
public:
    DownloadPercentAndElapsed(std::shared_ptr<IClock> clock, QWidget *parent = nullptr);

    void setTask(const DownloadTaskModel &task, double fraction);
    QString text() const;
    bool tickerRunning() const { return m_ticker && m_ticker->isActive(); }
    static QString textFor(const DownloadTaskModel &task, double fraction);

private:
    void refresh();
    void checkTicker();

    std::shared_ptr<IClock> m_clock;
    std::optional<DownloadTaskModel> m_task;
    double m_fraction = 0;
    std::unique_ptr<ITimer> m_ticker;
    ZuvoText *m_label = nullptr;
};

class DownloadEpisodeItem : public QWidget
{
    Q_OBJECT
public:
    // The clock drives the elapsed-time ticker; the system's when not given.
    DownloadEpisodeItem(DownloadTaskModel task, std::shared_ptr<DownloadManagerIMPL> manager,
        int index, QWidget *parent = nullptr, std::shared_ptr<IClock> clock = nullptr);

    // The task as last published; none once it was deleted.
    const std::optional<DownloadTaskModel> &task() const { return m_task; }
    QString titleText() const;
    QString statusText() const;
    // The error explanation shown, empty when none.
    QString errorText() const;
    QString sizesText() const;
    QString speedText() const;
    DownloadPercentAndElapsed *percentAndElapsed() const { return m_percent; }
    ZuvoIconButton *statusButton() const { return m_statusButton; }
    ZuvoIconButton *trashButton() const { return m_trash; }
    QWidget *hintButton() const { return m_hint; }
    ZuvoTooltipBubble *tooltip() const { return m_tooltip; }
    QColor cardColor() const;
    static QColor statusColor(DownloadStatusEnum status, bool dark);

    // The card's tap: a completed task opens in the player.
    void openCard();
    void pressStatus();
    void showCompletionHint();
    // Asks before deleting; deletes on "Delete Download" only.
    void askDelete();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void apply(const std::optional<DownloadTaskModel> &task);
    void refresh();
    bool persian() const;
    QCoro::Task<void> pauseTask(QString taskId);
    QCoro::Task<void> resumeTask(QString taskId);
    QCoro::Task<void> confirmDelete(QString taskId);

    std::optional<DownloadTaskModel> m_task;
    std::shared_ptr<DownloadManagerIMPL> m_manager;
    int m_index;
    ElidedTextLabel *m_title = nullptr;
    QWidget *m_progress = nullptr;
    DownloadPercentAndElapsed *m_percent = nullptr;
    ZuvoText *m_sizes = nullptr;
    ZuvoIconButton *m_statusButton = nullptr;
    ZuvoText *m_status = nullptr;
    ElidedTextLabel *m_error = nullptr;
    ZuvoText *m_speed = nullptr;
    QWidget *m_hint = nullptr;
    ZuvoIconButton *m_trash = nullptr;
    QPointer<ZuvoTooltipBubble> m_tooltip;
};

} // namespace zuvo
