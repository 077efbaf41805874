// Gallery sheets of the skip offers, the episode-ended overlay and the enhance band mid-sweep.
#include "core/playback/video_enhance_matrix.h"
#include "features/player/widgets/player_enhance_band.h"
#include "features/player/widgets/player_skip_overlays.h"
#include "gallery.h"

#include <QGridLayout>
#include <QLinearGradient>
#include <QPainter>

namespace zuvo::gallery {

namespace {

// A still picture standing in for the video: colour bars over a soft diagonal.
class SkipGalleryPicture : public QWidget
{
public:
    // Tells Qt that each repaint covers the whole widget, so it does not clear the background
    // first. That holds because paintEvent() starts by filling the full rectangle; keep that fill
    // if the picture changes.
    SkipGalleryPicture() { setAttribute(Qt::WA_OpaquePaintEvent); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient sky(rect().topLeft(), rect().bottomRight());
        sky.setColorAt(0, QColor(40, 70, 110));
        sky.setColorAt(1, QColor(120, 90, 70));
        painter.fillRect(rect(), sky);
        const QColor bars[] = { QColor(180, 180, 180), QColor(180, 180, 60), QColor(60, 170, 170),
            QColor(70, 160, 70), QColor(160, 70, 150), QColor(150, 60, 60), QColor(50, 60, 150) };
        // The bars take the middle half of the height: on a page of 960 by 560 they start at 140
        // and are 280 high.
        const int top = height() / 4;
        const qreal w = width() / 7.0;
        // Seven bars of 960 / 7 ≈ 137.14 pixels do not end on whole pixels, so each is drawn one
        // pixel wider and the next one covers the excess; otherwise thin seams could show. The
        // count of 7 must match the array and the divisor.
        for (int i = 0; i < 7; ++i)
            painter.fillRect(QRectF(i * w, top, w + 1, height() / 2.0), bars[i]);
    }
};

// One offer for each label to be checked. Custom appears without a title and with one padded by
// spaces, which shows what the label function does with both. The last two share one ending window
// and differ in kind; the preview's 1400 lies 10 past the window's end.
QList<PlayerSkipCta> gallerySkipOffers()
{
    using T = EpisodeSegmentType;
    auto seekToEnd = [](T type, std::optional<QString> title = std::nullopt) {
        return PlayerSkipCta { { type, std::move(title), 0, 90, true },
            PlayerSkipCtaKind::seekToEnd, std::nullopt };
    };
    const EpisodeSkipWindow ending { T::ending, std::nullopt, 1300, 1390, true };
    return { seekToEnd(T::opening), seekToEnd(T::ending), seekToEnd(T::recap),
        seekToEnd(T::preview), seekToEnd(T::ad), seekToEnd(T::insertSong), seekToEnd(T::custom),
        seekToEnd(T::custom, QStringLiteral("  Cold Open ")),
        { ending, PlayerSkipCtaKind::goToNextEpisode, std::nullopt },
        { ending, PlayerSkipCtaKind::showPreview, 1400 } };
}

} // namespace

// The sheets share the still picture as their page, and the widget under test is laid over it in
// the step that follows.
void appendPlayerSkipEntries(std::vector<Entry> &entries)
{
    const QSize size { 960, 560 };
    // Built once the page is in the themed window, so the labels take its language.
    entries.push_back(
        { QStringLiteral("player_skip_labels"), [] { return new SkipGalleryPicture; }, { 720, 420 },
            [](QWidget *page) {
                auto *grid = new QGridLayout(page);
                grid->setContentsMargins(24, 24, 24, 24);
                grid->setSpacing(16);
                int index = 0;
                for (const PlayerSkipCta &offer : gallerySkipOffers()) {
                    auto *button = new PlayerSkipSegmentButton(
                        offer, [] {}, page);
                    button->setText(labelForPlayerSkipCta(page, offer));
                    // Fills two columns row by row: index 5 goes to row 2, column 1. The layout
                    // also makes the buttons visible, so they need no show() of their own.
                    grid->addWidget(button, index / 2, index % 2, Qt::AlignCenter);
                    ++index;
                }
            } });
    entries.push_back(
        { QStringLiteral("player_episode_ended"), [] { return new SkipGalleryPicture; }, size,
            [](QWidget *page) {
                auto *overlay = new EpisodeEndedOverlay(
                    true, [] {}, [] {}, [] {}, page);
                // The overlay is in no layout, so it gets its size by hand and has to be shown
                // explicitly. The page must already have its final size, as the overlay is not
                // resized here later.
                overlay->setGeometry(page->rect());
                overlay->show();
            } });
    entries.push_back(
        { QStringLiteral("player_episode_ended_last"), [] { return new SkipGalleryPicture; }, size,
            [](QWidget *page) {
                // Differs from the sheet before it in the first argument alone, which is false
                // here.
                auto *overlay = new EpisodeEndedOverlay(
                    false, [] {}, [] {}, [] {}, page);
                overlay->setGeometry(page->rect());
                overlay->show();
            } });
    entries.push_back(
        { QStringLiteral("player_enhance_band"), [] { return new SkipGalleryPicture; }, size,
            [](QWidget *page) {
                // No animation is started; the band is held at one point of its sweep. A fifth of
                // 520 ms is 104 ms, and a cubic ease-out turns 0.2 into 1 - 0.8³ = 0.488, so the
                // band is already close to halfway.
                auto *band = new EnhanceRevealBand(page);
                // A fifth into the 520 ms sweep.
                band->setProgress(enhanceEaseOutCubic(0.2));
                band->setGeometry(page->rect());
                band->show();
            } });
}

} // namespace zuvo::gallery
