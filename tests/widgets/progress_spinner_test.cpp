#include "core/utils/clock.h"
#include "core/extension/extensions.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "fixture.h"
#include "style/app_colors.h"

#include <QApplication>
#include <QStackedLayout>
#include <QTest>
#include <QVBoxLayout>
#include <cmath>
#include <gtest/gtest.h>

namespace zuvo {
namespace {

using namespace std::chrono_literals;

// Counts the paints a widget receives.
class SpinnerPaintCounter : public QObject
{
public:
    explicit SpinnerPaintCounter(QWidget *watched) { watched->installEventFilter(this); }
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// A spinner on a shown page, its time moved by hand.
struct SpinnerStage
{
    explicit SpinnerStage(Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        root.root->setLayoutDirection(direction);
        holder = new QWidget;
        stack = new QStackedLayout(holder);
        spinnerPage = new QWidget;
        auto *layout = new QVBoxLayout(spinnerPage);
        ZuvoProgressSpinnerConfig config;
        config.clock = clock;
        spinner = new ZuvoProgressSpinner(config);
        layout->addWidget(spinner, 0, Qt::AlignCenter);
        stack->addWidget(spinnerPage);
        stack->addWidget(new QWidget);
        root.pushPage(holder);
    }
    void advance(std::chrono::milliseconds by)
    {
        clock->advance(by);
        QApplication::processEvents();
    }
    // Whether the ring is drawn at the given clock position (degrees clockwise from twelve),
    // halfway between its inner and outer edge.
    bool drawnAt(qreal degrees) const
    {
        const QImage image = spinner->grab().toImage();
        const qreal radius = (spinner->width() - ZuvoProgressSpinnerStyle::standard().stroke) / 2;
        const qreal rad = qDegreesToRadians(degrees);
        const QPoint at(qRound(image.width() / 2.0 + radius * std::sin(rad)),
            qRound(image.height() / 2.0 - radius * std::cos(rad)));
        const QColor pixel = image.pixelColor(at);
        const QColor brand = StyledCVontext(spinner).colors().primary();
        return pixel.alpha() > 200 && std::abs(pixel.red() - brand.red()) < 40
            && std::abs(pixel.green() - brand.green()) < 40
            && std::abs(pixel.blue() - brand.blue()) < 40;
    }

    test::ThemedRoot root;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    QWidget *holder = nullptr;
    QStackedLayout *stack = nullptr;
    QWidget *spinnerPage = nullptr;
    ZuvoProgressSpinner *spinner = nullptr;
};

TEST(ProgressSpinner, TurnsOnlyWhileItCanBeSeen)
{
    SpinnerStage stage;
    ASSERT_TRUE(stage.spinner->isVisible());
    EXPECT_TRUE(stage.spinner->isTurning());
    SpinnerPaintCounter counter(stage.spinner);
    stage.advance(100ms);
    EXPECT_GT(counter.paints, 0) << "a shown spinner repaints as time passes";

    // Hidden with its page, by itself, or as a page a stack does not show.
    const std::vector<std::pair<const char *, std::function<void(bool)>>> ways {
        { "its parent", [&](bool shown) { stage.holder->setVisible(shown); } },
        { "itself", [&](bool shown) { stage.spinner->setVisible(shown); } },
        { "a stack's other page",
            [&](bool shown) { stage.stack->setCurrentIndex(shown ? 0 : 1); } },
    };
    for (const auto &[way, setShown] : ways) {
        SCOPED_TRACE(way);
        setShown(false);
        QApplication::processEvents();
        EXPECT_FALSE(stage.spinner->isTurning());
        EXPECT_EQ(stage.clock->activeTimers(), 0) << "no timer ticks while hidden";
        counter.paints = 0;
        stage.advance(500ms);
        EXPECT_EQ(counter.paints, 0);

        setShown(true);
        QApplication::processEvents();
        EXPECT_TRUE(stage.spinner->isTurning());
        EXPECT_EQ(stage.clock->activeTimers(), 1);
        stage.advance(100ms);
        EXPECT_GT(counter.paints, 0);
    }

    // A still arc of progress needs no ticks either.
    stage.spinner->setProgress(0.5);
    EXPECT_FALSE(stage.spinner->isTurning());
    EXPECT_EQ(stage.clock->activeTimers(), 0);
    stage.spinner->setProgress(std::nullopt);
    EXPECT_TRUE(stage.spinner->isTurning());
}

// The ring starts with its gap between nine and twelve and turns clockwise, whatever the
// reading direction: after a quarter turn the gap lies between twelve and three.
TEST(ProgressSpinner, TurnsClockwiseInBothDirections)
{
    for (const Qt::LayoutDirection direction : { Qt::LeftToRight, Qt::RightToLeft }) {
        SCOPED_TRACE(direction == Qt::LeftToRight ? "left to right" : "right to left");
        SpinnerStage stage(direction);
        ASSERT_EQ(stage.spinner->layoutDirection(), direction);
        EXPECT_TRUE(stage.drawnAt(45));
        EXPECT_TRUE(stage.drawnAt(180));
        EXPECT_FALSE(stage.drawnAt(315));

        stage.advance(ZuvoProgressSpinnerStyle::standard().period / 4);
        EXPECT_FALSE(stage.drawnAt(45));
        EXPECT_TRUE(stage.drawnAt(180));
        EXPECT_TRUE(stage.drawnAt(315));

        // Hidden, it keeps its place: shown again it goes on from there.
        stage.holder->hide();
        stage.advance(ZuvoProgressSpinnerStyle::standard().period / 4);
        stage.holder->show();
        QApplication::processEvents();
        EXPECT_FALSE(stage.drawnAt(45));
        EXPECT_TRUE(stage.drawnAt(315));
    }
}

// A pull that has not reached its trigger draws a still arc from twelve, clockwise.
TEST(ProgressSpinner, ProgressDrawsAStillArcFromTheTop)
{
    SpinnerStage stage(Qt::RightToLeft);
    stage.spinner->setProgress(0.5);
    stage.advance(300ms);
    EXPECT_TRUE(stage.drawnAt(20));
    EXPECT_TRUE(stage.drawnAt(130));
    EXPECT_FALSE(stage.drawnAt(200));
    EXPECT_FALSE(stage.drawnAt(340));
}

} // namespace
} // namespace zuvo
