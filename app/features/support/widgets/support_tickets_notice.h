#pragma once
// The help centre's word that the viewer's tickets could not be loaded, with the failure's own
// text and a retry, under the bar: the questions and the form stay usable below it.
#include "core/network/zuvo_exception.h"

#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoContainedButton;
class ZuvoText;

class SupportTicketsNotice : public QWidget
{
    Q_OBJECT
public:
    // While `retrying`, the button turns into a spinner and takes no press.
    SupportTicketsNotice(const ZuvoException &error, bool retrying, std::function<void()> onRetry,
        QWidget *parent = nullptr);

    // A later failure, or the retry's progress.
    void setFailure(const ZuvoException &error, bool retrying);
    QString message() const;
    QString detail() const;
    ZuvoContainedButton *retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZuvoText *m_message;
    ZuvoText *m_detail;
    ZuvoContainedButton *m_retry;
};

} // namespace zuvo
