#pragma once
// The pieces of the home page: titles with their gradient bar, view-all links and tiles, the
// horizontal rows of cards, today's airing section and the loading placeholders.
#include "core/model/anime_model.h"

#include <QLinearGradient>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollArea;
class QVBoxLayout;

namespace zuvo {

class ItemAnime;
class StyledCVontext;
class ZuvoText;

// A row shows at most this many cards; more adds the view-all action and tile.
inline constexpr int homeRowCardLimit = 15;

// The card size of the rows: 290 x 370 with the large spacing set, 145 x 185 otherwise.
QSize homeCardSize(const StyledCVontext &context);
// Header height H: 64 with the large spacing set, 56 otherwise.
int homeHeaderHeight(const StyledCVontext &context);

// A tappable text in bold.
class HomeTextLink : public QWidget
{
    Q_OBJECT
public:
    // largeSize / smallSize: with and without the large text set.
    HomeTextLink(QString text, int largeSize, int smallSize, QWidget *parent = nullptr);
    QString text() const { return m_text; }
    QSize sizeHint() const override;

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont textFont() const;
    QString m_text;
    int m_largeSize;
    int m_smallSize;
};

// A 4 x 32 gradient bar beside a title and subtitle.
class LibelTitle : public QWidget
{
    Q_OBJECT
public:
    LibelTitle(
        QString title, QString subtitle, QLinearGradient gradient, QWidget *parent = nullptr);
    QString title() const;
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLinearGradient m_gradient;
    ZuvoText *m_title;
    ZuvoText *m_subtitle;
};

// A card-sized tile with a forward arrow and a label; opens a full list.
class HomeViewAllTile : public QWidget
{
    Q_OBJECT
public:
    HomeViewAllTile(QString label, std::function<void()> action, QWidget *parent = nullptr);
    QString label() const { return m_label; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString m_label;
    std::function<void()> m_action;
};

// A horizontal strip of at most 15 cards, and the view-all tile after them when there are more.
// Only the cards in view and a screen ahead of it exist: the others are built as they come near
// and dropped once they leave, so a page of rows costs what it shows.
class HomeCardStrip : public QWidget
{
    Q_OBJECT
public:
    // How far past the page's visible height a strip builds its cards.
    static constexpr int buildAhead = 180;

    HomeCardStrip(QList<AnimeModel> anime, QString viewAllLabel, std::function<void()> viewAll,
        QWidget *parent = nullptr);
    // The cards the strip shows, built or not.
    int cardCount() const { return int(m_anime.size()); }
    // The cards built now, in strip order.
    QList<ItemAnime *> builtCards() const;
    HomeViewAllTile *viewAllTile() const { return m_tile; }
    QScrollArea *scrollArea() const { return m_scroll; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRect slotRect(int index) const;
    void placeSlots();
    void followFocus(QWidget *focused);
    // The part of the row that is in view or a screen to either side of it, in row coordinates;
    // empty when the strip is off the page's visible height (give or take buildAhead).
    QRect buildWindow();
    void updateBuiltCards();

    QList<AnimeModel> m_anime;
    QList<QPointer<ItemAnime>> m_cards;
    QSize m_card;
    QScrollArea *m_scroll;
    HomeViewAllTile *m_tile = nullptr;
    QWidget *m_row;
    // The content of the scrolling page this strip lies in: it moves as the page scrolls.
    QPointer<QWidget> m_pageContent;
};

// One catalogue row: header with title and (over 15 cards) a view-all link, then its cards.
class HomeAnimeHorizontalSection : public QWidget
{
    Q_OBJECT
public:
    HomeAnimeHorizontalSection(QString title, QString subtitle, QLinearGradient gradient,
        QList<AnimeModel> anime, std::function<void()> viewAll, QString viewAllLabel, int topGap,
        QWidget *parent = nullptr);
    LibelTitle *libelTitle() const { return m_libel; }
    HomeTextLink *viewAllLink() const { return m_link; }
    HomeCardStrip *strip() const { return m_strip; }

private:
    LibelTitle *m_libel;
    HomeTextLink *m_link = nullptr;
    HomeCardStrip *m_strip;
};

// Today's airing titles: a placeholder while refreshing without titles, a line and a link to the
// schedule on a day without titles, the cards otherwise.
class HomeTodayAiringSection : public QWidget
{
    Q_OBJECT
public:
    HomeTodayAiringSection(QList<AnimeModel> anime, bool refreshing, int topGap,
        std::function<void()> openSchedule, QWidget *parent = nullptr);
    bool showsPlaceholder() const { return m_placeholder; }
    int topGap() const { return m_topGap; }
    HomeTextLink *viewAllLink() const { return m_link; }
    HomeTextLink *otherDaysLink() const { return m_otherDays; }
    HomeCardStrip *strip() const { return m_strip; }

private:
    bool m_placeholder = false;
    int m_topGap;
    HomeTextLink *m_link = nullptr;
    HomeTextLink *m_otherDays = nullptr;
    HomeCardStrip *m_strip = nullptr;
};

// The placeholder of one row: a title bar and four card boxes that do not scroll.
class HomeHorizontalSectionShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit HomeHorizontalSectionShimmer(int topGap, QWidget *parent = nullptr);
};

// The whole-page placeholder: the carousel's box and four row placeholders.
class HomeLoadingShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit HomeLoadingShimmer(QWidget *parent = nullptr);
    // Mobile: 0.9 of the window width, 0.75 as high; otherwise 0.92 of it, 0.55 as high within
    // 240 .. 400.
    static QSizeF carouselSize(qreal windowWidth, bool mobile);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_content;
    QWidget *m_carousel;
};

} // namespace zuvo
