#pragma once
// The letter-scramble reveal of a short word: letters settle one after another from the first.
#include <QPointer>
#include <QRandomGenerator>
#include <QStringList>
#include <QWidget>
#include <chrono>

#include "style/app_text_style.h"

class QTimer;
class QVariantAnimation;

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

    // Progress of the letters' cross-fade, 0 to 1 (1 when none runs). Each letter sits in a
    // cross-fade keyed by the run and its position, so a new run fades every letter from what it
    // showed into its first scrambled form; within a run letters swap at once.
    qreal crossFade() const { return m_crossFade; }
    // What letter i fades out of (empty when nothing fades there).
    QString fadingFrom(int i) const;

    QSize sizeHint() const override;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QFont styledFont() const;
    int cellWidth(const QFontMetrics &metrics, int i) const;
    void startCrossFade(const QStringList &from);

    QString m_text;
    std::chrono::milliseconds m_duration;
    ZuvoTextStyle m_style;
    QStringList m_displayText;
    int m_runId = 0;
    int m_timerRun = 0;
    // The run whose letters are shown: a rebuild under another run starts the cross-fade.
    int m_shownRun = 0;
    QStringList m_fadingFrom;
    qreal m_crossFade = 1;
    QPointer<QVariantAnimation> m_fade;
    qreal m_iterations = 0;
    bool m_started = false;
    QRandomGenerator m_random;
    QTimer *m_timer;
};

} // namespace zuvo
