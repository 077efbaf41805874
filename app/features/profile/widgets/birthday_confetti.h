#pragma once
// The paper burst of the birthday congratulations, moved by the clock seam so its frames can be
// stepped by hand.
#include <QColor>
#include <QPointF>
#include <QSizeF>
#include <QWidget>
#include <memory>
#include <vector>

namespace zuvo {

class IClock;
class ITimer;

// A burst of paper from the top centre of its parent, drawn over everything, for three seconds.
class BirthdayConfetti : public QWidget
{
    Q_OBJECT
public:
    static constexpr int playMs = 3000;

    BirthdayConfetti(std::shared_ptr<IClock> clock, QWidget *parent);
    ~BirthdayConfetti() override;

    void start();
    bool isPlaying() const { return m_timer != nullptr; }
    int particleCount() const { return int(m_particles.size()); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Particle
    {
        QPointF position;
        QPointF velocity;
        QSizeF size;
        QColor color;
        qreal angle;
        qreal spin;
    };
    void step();
    void emitBurst();
    void stop();

    std::shared_ptr<IClock> m_clock;
    std::unique_ptr<ITimer> m_timer;
    std::unique_ptr<ITimer> m_end;
    qint64 m_lastMs = 0;
    quint32 m_seed = 20240229;
    std::vector<Particle> m_particles;
};

} // namespace zuvo
