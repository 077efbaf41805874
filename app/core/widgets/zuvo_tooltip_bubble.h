#pragma once
// A tooltip bubble anchored below a control, over a transparent barrier that covers the window:
// a press anywhere on the barrier dismisses both.
#include <QPointer>
#include <QString>
#include <QWidget>

namespace zuvo {

class ZuvoText;

class ZuvoTooltipBubble : public QWidget
{
    Q_OBJECT
public:
    // Shows the bubble under the anchor, inside the anchor's window; null without a window.
    static ZuvoTooltipBubble *showBelow(QWidget *anchor, const QString &text);

    QString text() const;
    QWidget *barrier() const { return m_barrier; }
    void dismiss();

signals:
    void dismissed();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    ZuvoTooltipBubble(QWidget *barrier, QWidget *anchor, const QString &text);
    void place();

    QPointer<QWidget> m_barrier;
    QPointer<QWidget> m_anchor;
    ZuvoText *m_text = nullptr;
    int m_arrowX = 0;
};

} // namespace zuvo
