#pragma once
// The letter-scramble reveal of a short word: letters settle one after another from the first.
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>
#include <chrono>

#include "style/app_text_style.h"

class QTimer;

namespace zuvo {

class HyperText : public QWidget
{
    Q_OBJECT
public:
    HyperText(QString text, std::chrono::milliseconds duration, ZuvoTextStyle style,
        QWidget *parent = nullptr);

    const QStringList &displayText() const { return m_displayText; }
    int runId() const { return m_runId; }
    qreal iterations() const { return m_iterations; }
    bool isRunning() const;
    // Starts a new run (the first one starts when shown).
    void startRun();
    // One timer step; public for tests that drive the clock.
    void tick();

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont styledFont() const;

    QString m_text;
    std::chrono::milliseconds m_duration;
    ZuvoTextStyle m_style;
    QStringList m_displayText;
    int m_runId = 0;
    int m_timerRun = 0;
    qreal m_iterations = 0;
    bool m_started = false;
    QRandomGenerator m_random;
    QTimer *m_timer;
};

} // namespace zuvo
