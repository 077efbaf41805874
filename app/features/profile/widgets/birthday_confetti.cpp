/*
 * Plays a short paper burst over the parent widget. start() covers the parent, emits the first
 * pieces and sets two timers: a repeating one that runs step(), and a single one that calls stop()
 * after playMs. step() moves and drops pieces in m_particles, and paintEvent() only draws them.
 */
#include "features/profile/widgets/birthday_confetti.h"

#include "core/extension/extensions.h"
#include "core/utils/clock.h"
#include "features/profile/widgets/birthday_sheet_parts.h"

#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

namespace zuvo {

namespace {

constexpr int confettiFrameMs = 16;
constexpr int confettiPerEmission = 24;
// The chance of a further burst per frame. Three seconds hold about 187 frames, so some 15 bursts
// of 24 follow the first on average.
constexpr qreal confettiEmissionFrequency = 0.08;
constexpr qreal confettiMinForce = 10;
constexpr qreal confettiMaxForce = 28;
constexpr qreal confettiGravity = 0.25;
constexpr qreal confettiDrag = 0.05;

QList<QColor> confettiColors(bool dark)
{
    return { QColor::fromRgba(0xFFFF3D9A), QColor::fromRgba(0xFF7B61FF),
        QColor::fromRgba(0xFFFF7F50),
        dark ? QColor::fromRgba(0xFFFFD54F) : QColor::fromRgba(0xFFFF8F00),
        dark ? QColor::fromRgba(0xFF81C784) : QColor::fromRgba(0xFF2E7D32) };
}

} // namespace

BirthdayConfetti::BirthdayConfetti(std::shared_ptr<IClock> clock, QWidget *parent)
    : QWidget(parent)
    , m_clock(birthdayClockOr(std::move(clock)))
{
    setObjectName(QStringLiteral("birthdayConfetti"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

// Defined here because the header only declares ITimer, and unique_ptr needs the full type to
// delete it.
BirthdayConfetti::~BirthdayConfetti() = default;

void BirthdayConfetti::start()
{
    if (!parentWidget())
        return;
    setGeometry(parentWidget()->rect());
    show();
    raise();
    m_lastMs = m_clock->monotonicMs();
    m_particles.clear();
    emitBurst();
    m_timer = m_clock->createTimer(true, [this] { step(); });
    m_timer->start(std::chrono::milliseconds(confettiFrameMs));
    m_end = m_clock->createTimer(false, [this] { stop(); });
    m_end->start(std::chrono::milliseconds(playMs));
}

void BirthdayConfetti::emitBurst()
{
    // Each generator takes the next seed from a fixed start, so equal clock steps and sizes give
    // equal bursts.
    QRandomGenerator random(m_seed++);
    const bool dark = StyledCVontext(this).colors().background().lightnessF() < 0.5;
    const QList<QColor> colors = confettiColors(dark);
    for (int i = 0; i < confettiPerEmission; ++i) {
        const qreal angle = random.bounded(2.0 * M_PI);
        const qreal force = confettiMinForce + random.bounded(confettiMaxForce - confettiMinForce);
        const qreal w = 20 + random.bounded(10.0);
        m_particles.push_back(
            { QPointF(width() / 2.0, 0), QPointF(std::cos(angle) * force, std::sin(angle) * force),
                QSizeF(w, w / 2), colors[int(random.bounded(colors.size()))],
                random.bounded(2.0 * M_PI), random.bounded(0.3) - 0.15 });
    }
}

void BirthdayConfetti::step()
{
    const qint64 now = m_clock->monotonicMs();
    // A late tick makes up for missed frames: 50 ms gives 3 steps, and the remaining 2 ms are
    // dropped. An early tick still moves one frame.
    const int frames = std::max<qint64>(1, (now - m_lastMs) / confettiFrameMs);
    m_lastMs = now;
    QRandomGenerator random(m_seed++);
    for (int f = 0; f < frames; ++f) {
        if (random.generateDouble() < confettiEmissionFrequency)
            emitBurst();
        for (Particle &particle : m_particles) {
            // Drag keeps 95% of the speed and gravity adds 1 pixel per frame, so falling speed
            // levels off at 20.
            particle.velocity *= (1 - confettiDrag);
            particle.velocity.ry() += confettiGravity * 4;
            particle.position += particle.velocity;
            particle.angle += particle.spin;
        }
    }
    // The wide top margin keeps pieces that will fall back: one thrown straight up at 28 rises
    // about 191 pixels.
    const QRectF area = QRectF(rect()).adjusted(-60, -200, 60, 60);
    std::erase_if(m_particles, [&](const Particle &p) { return !area.contains(p.position); });
    update();
}

void BirthdayConfetti::stop()
{
    // isPlaying() reads this pointer, so resetting it also ends the playing state.
    m_timer.reset();
    m_end.reset();
    m_particles.clear();
    hide();
}

void BirthdayConfetti::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    for (const Particle &particle : m_particles) {
        p.save();
        // Moving the origin to the piece first makes it turn about its own centre.
        p.translate(particle.position);
        p.rotate(qRadiansToDegrees(particle.angle));
        p.setBrush(particle.color);
        const QSizeF size = particle.size;
        p.drawRect(QRectF(-size.width() / 2, -size.height() / 2, size.width(), size.height()));
        p.restore();
    }
}

} // namespace zuvo
