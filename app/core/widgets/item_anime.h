#pragma once
// The catalogue card of one anime: cover (with a live countdown strip while the next episode's
// time is known), type chip and rating badge over it, title, synopsis and genres under it. A tap
// outside the chip opens the anime's detail page.
#include "core/model/anime_model.h"
#include "style/theme_controller.h"

#include <QFont>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

namespace zuvo {

class ZuvoCachedNetworkImage;
class ZuvoContainedButton;
class AnimeEpisodeCountdownBanner;

struct ItemAnimeLayout
{
    qreal coverHeight = 0;
    int titleMaxLines = 1;
    int synopsisMaxLines = 1;
    bool showGenres = false;
    int maxGenres = 0;
    qreal horizontalPadding = 8;
    qreal titleGap = 2;
    qreal genresGap = 0;
    qreal overlayInset = 4;
    qreal starSize = 14;
    bool synopsisExpands = false;
    // Text sizes: title and synopsis / genres.
    int titleSize = 12;
    int bodySize = 11;

    bool operator==(const ItemAnimeLayout &) const = default;
};

// What a card's text lines are cut from.
struct ItemAnimeTextKey
{
    QString title;
    QString synopsis;
    QStringList genres;
    ItemAnimeLayout layout;
    QFont titleFont;
    QFont bodyFont;
    QSizeF size;

    bool operator==(const ItemAnimeTextKey &) const = default;
};

// The card's layout for its form factor and height H.
ItemAnimeLayout itemAnimeLayout(FormFactoryType formFactor, qreal height, bool hasGenres);
// User rating, else final, else external; whole numbers without decimals, else one; "~" for none.
QString itemAnimeRatingLabel(const RatingModel &rating);
QString itemAnimeGenresLabel(const QStringList &genres, int maxGenres);
bool itemAnimeShowsCountdown(const AnimeModel &anime, qreal coverHeight);

class ItemAnime : public QWidget
{
    Q_OBJECT
public:
    ItemAnime(AnimeModel anime, bool homePreview = false, QWidget *parent = nullptr);

    const AnimeModel &anime() const { return m_anime; }
    void setAnime(AnimeModel anime);
    bool homePreview() const { return m_homePreview; }
    ItemAnimeLayout currentLayout() const { return m_layout; }
    bool showsCountdown() const;
    QString ratingLabel() const { return itemAnimeRatingLabel(m_anime.rating); }
    // The lines as drawn now.
    QStringList titleLines() const { return m_titleLines; }
    QStringList synopsisLines() const { return m_synopsisLines; }
    QString genresLine() const { return m_genresLine; }
    ZuvoCachedNetworkImage *cover() const { return m_cover; }
    ZuvoContainedButton *typeChip() const { return m_chip; }
    AnimeEpisodeCountdownBanner *countdownBanner() const { return m_banner; }

    QSize sizeHint() const override;

signals:
    // The location the card opened.
    void opened(const QString &location);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // Opens the title's detail page, as a click does.
    void open();
    void rebuildChildren();
    void relayout();
    void paintOutline(QPainter &p) const;
    QPainterPath cardPath() const;
    void paintPanel(QPainter &p) const;

    AnimeModel m_anime;
    bool m_homePreview;
    ItemAnimeLayout m_layout;
    ZuvoCachedNetworkImage *m_cover = nullptr;
    QWidget *m_strip = nullptr;
    AnimeEpisodeCountdownBanner *m_banner = nullptr;
    ZuvoContainedButton *m_chip = nullptr;
    QWidget *m_badge = nullptr;
    QWidget *m_focusRing = nullptr;
    QStringList m_titleLines;
    QStringList m_synopsisLines;
    QString m_genresLine;
    // The text panel and outline as last painted: shaping and clipping them is most of a card's
    // paint, and a scrolled card repaints unchanged. Dropped whenever what they show may change.
    QPixmap m_panel;
    ItemAnimeTextKey m_textKey;
    bool m_pressed = false;
    bool m_shownOnce = false;
};

} // namespace zuvo
