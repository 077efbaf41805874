#pragma once
// The indeterminate circular progress indicator every wait shows. Its timer runs only while the
// ring can be seen: a spinner left in a hidden page or a closed panel costs nothing.
#include "style/control_styles.h"

#include <QColor>
#include <QWidget>
#include <memory>
#include <optional>

namespace zuvo {

class IClock;
class ITimer;

// The page-level ring unless told otherwise.
struct ZuvoProgressSpinnerConfig
{
    // The square the ring fills, its outer edge on the square's edge.
    int size = ZuvoProgressSpinnerStyle::standard().size;
    qreal stroke = ZuvoProgressSpinnerStyle::standard().stroke;
    // None: the brand colour.
    std::optional<QColor> color = std::nullopt;
    // None: the system clock.
    std::shared_ptr<IClock> clock = nullptr;

    // The ring that stands beside a field.
    static ZuvoProgressSpinnerConfig small();
};

class ZuvoProgressSpinner : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoProgressSpinner(QWidget *parent = nullptr);
    explicit ZuvoProgressSpinner(ZuvoProgressSpinnerConfig config, QWidget *parent = nullptr);
    ~ZuvoProgressSpinner() override;

    // A still arc of progress (0..1) from the top instead of the turning ring, as a pull that
    // has not reached its trigger shows; none turns again.
    void setProgress(std::optional<qreal> progress);
    std::optional<qreal> progress() const { return m_progress; }
    bool isTurning() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Degrees turned clockwise since the ring first turned.
    qreal turn() const;
    void updateTurning();

    ZuvoProgressSpinnerConfig m_config;
    std::unique_ptr<ITimer> m_timer;
    std::optional<qreal> m_progress;
    // Milliseconds of turning before the ring last stopped, and the clock when it last started.
    qint64 m_turnedMs = 0;
    qint64 m_startedMs = 0;
};

} // namespace zuvo
