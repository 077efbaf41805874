// Scrolling a paged grid of 500 anime cards in a 1920x1080 window, one scroll step and one paint
// per frame, against the floor of the same visible cards rendered once into a pixmap and blitted
// each frame by a window of the same size. Both frames go through the window's own paint path.
#include "bench_report.h"
#include "core/behavior/app_scroll_behavior.h"
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "platform_registrant.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>

using namespace zuvo;

namespace {

constexpr int kCards = 500;
int kFrames = 400; // the first argument replaces it
constexpr int kStep = 37; // logical pixels per frame
const QSize kWindow(1920, 1080);

QList<AnimeModel> sampleCards(int n)
{
    QList<AnimeModel> out;
    for (int i = 0; i < n; ++i) {
        AnimeModel a;
        a.id = QString::number(i);
        a.title = QStringLiteral("Anime title number %1 that may wrap").arg(i);
        a.synopsis = QStringLiteral("A synopsis long enough to need several lines in a card.");
        a.genres = QStringList { "Action", "Drama", "Fantasy" };
        a.rating.final = 7.5;
        // No cover address: nothing reaches the network, the placeholder is painted instead.
        out << a;
    }
    return out;
}

// Counts the paints a window receives, so a frame is known to have painted exactly once.
class PaintCounter : public QObject
{
public:
    int paints = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

// The floor's window: a picture drawn at the scroll offset, nothing else.
class Blitter : public QWidget
{
public:
    explicit Blitter(QPixmap picture)
        : m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_OpaquePaintEvent);
    }
    void scrollTo(int offset)
    {
        m_offset = offset;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The same picture each frame, shifted by the step within one screen, as a scroll shows it.
        const int shift = m_offset % kStep;
        painter.drawPixmap(0, -shift, m_picture);
        painter.drawPixmap(0, height() - shift, m_picture, 0, 0, width(), shift);
    }

private:
    QPixmap m_picture;
    int m_offset = 0;
};

struct Grid
{
    QWidget root;
    PaginationWidget *list = nullptr;

    Grid()
    {
        root.resize(kWindow);
        auto *layout = new QVBoxLayout(&root);
        layout->setContentsMargins(0, 0, 0, 0);
        ThemeController::install(&root)->set(true, QStringLiteral("en"));
        auto *grid = new AnimeGridSliver(AnimeGridMetrics::forFormFactor(FormFactoryType::desktop));
        PaginationWidget::Config config;
        config.slivers = { grid };
        list = new PaginationWidget(config);
        layout->addWidget(list);
        PaginationStateInput<AnimeModel> input;
        input.items = sampleCards(kCards);
        grid->setItems(input.items);
        list->setInput(input);
    }
};

// Mean milliseconds per frame: `step` moves the view, then the event loop lays out and paints.
double frames(QWidget *window, const std::function<void(int)> &step, int *paints)
{
    PaintCounter counter;
    window->installEventFilter(&counter);
    QElapsedTimer timer;
    timer.start();
    int offset = 0;
    int direction = 1;
    for (int i = 0; i < kFrames; ++i) {
        offset += direction * kStep;
        if (offset >= 200 * kStep || offset <= 0)
            direction = -direction;
        step(offset);
        QApplication::processEvents();
        // The application's event loop deletes released cells as it goes; processEvents()
        // outside a running loop leaves them to pile up under the viewport.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6 / kFrames;
    window->removeEventFilter(&counter);
    *paints = counter.paints;
    return ms;
}

double gridFrames(int *paints)
{
    Grid grid;
    grid.root.show();
    QApplication::processEvents();
    PaginationScrollView *view = grid.list->scrollView();
    const int max = std::max(1, int(view->maxScrollExtent()));
    return frames(
        &grid.root, [&](int offset) { view->setScrollOffset(std::min(offset, max)); }, paints);
}

double floorFrames(int *paints)
{
    QPixmap picture;
    {
        Grid grid;
        grid.root.show();
        QApplication::processEvents();
        grid.list->scrollView()->setScrollOffset(10 * kStep);
        QApplication::processEvents();
        picture = grid.root.grab();
    }
    Blitter blitter(picture);
    blitter.resize(kWindow);
    blitter.show();
    QApplication::processEvents();
    return frames(
        &blitter, [&](int offset) { blitter.scrollTo(offset); }, paints);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc > 1)
        kFrames = std::max(1, std::atoi(argv[1]));
    zuvo::registerPlatformServices();
    // The program's thin scroll bars, not the platform style's.
    zuvo::AppScrollBehavior::install();
    int paints = 0;
    gridFrames(&paints); // warm-up: fonts, glyph caches, first layouts
    int floorPaints = 0;
    const auto samples = bench::interleaved(
        5, [&] { return floorFrames(&floorPaints); }, [&] { return gridFrames(&paints); });
    std::printf("%dx%d window, %d frames a round; paints: grid %d, floor %d\n", kWindow.width(),
        kWindow.height(), kFrames, paints, floorPaints);
    std::printf(
        "pre-rendered cards blitted (floor): %.3f ms/frame\n", bench::median(samples->floor));
    std::printf("grid of %d live cards: %.3f ms/frame\n", kCards, bench::median(samples->figure));
    bench::report("grid_scroll", *samples, "ms/frame");
    return 0;
}
