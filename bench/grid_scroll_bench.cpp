// Scrolling a paged grid of 500 anime cards offscreen, one frame per scroll step, against
// painting the same list with no cards (the floor). Prints the mean frame times and their ratio.
#include "core/widgets/anime_grid/anime_grid_sliver.h"
#include "core/widgets/pagination/pagination_widget.h"
#include "platform_registrant.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QVBoxLayout>

#include <cstdio>

using namespace zuvo;

namespace {

constexpr int kCards = 500;
constexpr int kFrames = 400;
constexpr int kStep = 37; // logical pixels per frame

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

// Mean milliseconds per frame: scroll one step, lay out, paint the whole window.
double scrollFrames(int cards)
{
    QWidget root;
    root.resize(1000, 760);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    ThemeController::install(&root)->set(true, QStringLiteral("en"));
    auto *grid = new AnimeGridSliver(AnimeGridMetrics::forFormFactor(FormFactoryType::desktop));
    PaginationWidget::Config config;
    config.slivers = { grid };
    auto *list = new PaginationWidget(config);
    layout->addWidget(list);
    PaginationStateInput<AnimeModel> input;
    input.items = sampleCards(cards);
    grid->setItems(input.items);
    list->setInput(input);
    root.show();
    QApplication::processEvents();

    QImage frame(root.size() * root.devicePixelRatio(), QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(root.devicePixelRatio());
    PaginationScrollView *view = list->scrollView();
    const qreal max = std::max<qreal>(1, view->maxScrollExtent());
    QElapsedTimer timer;
    timer.start();
    qreal offset = 0;
    int direction = 1;
    for (int i = 0; i < kFrames; ++i) {
        offset += direction * kStep;
        if (offset >= max || offset <= 0)
            direction = -direction;
        view->setScrollOffset(offset);
        QApplication::processEvents();
        QPainter painter(&frame);
        root.render(&painter);
    }
    return double(timer.nsecsElapsed()) / 1e6 / kFrames;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    zuvo::registerPlatformServices();
    scrollFrames(kCards); // warm-up: fonts, glyph caches, first layouts
    const double floor = scrollFrames(0);
    const double grid = scrollFrames(kCards);
    std::printf("empty grid: %.3f ms/frame\n", floor);
    std::printf("grid of %d cards: %.3f ms/frame\n", kCards, grid);
    std::printf("ratio to the floor: %.2f\n", grid / floor);
    return 0;
}
