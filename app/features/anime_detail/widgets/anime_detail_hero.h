#pragma once
// The detail page's top: the hero with backdrop, poster and meta lines, the info chips and the
// banner for an airing that left its schedule.
#include "core/model/anime_detail_model.h"
#include "core/model/card_anime_detail_model.h"
#include "core/widgets/elided_lines.h"
#include "style/app_text_style.h"
#include "style/theme_controller.h"

#include <functional>

#include <QList>
#include <QWidget>
#include <optional>

namespace zuvo {

class StyledCVontext;
class ZuvoCachedNetworkImage;

inline constexpr qreal animeDetailHeroPosterRadius = 16;

// Children laid out left to right (or right to left) in wrapping rows.
class WrapRow : public QWidget
{
    Q_OBJECT
public:
    WrapRow(qreal spacing, qreal runSpacing, QWidget *parent = nullptr);
    void addItem(QWidget *item);
    QList<QWidget *> items() const { return m_items; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return { 0, heightForWidth(width()) }; }

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int arrange(int width, bool apply) const;
    QList<QWidget *> m_items;
    qreal m_spacing;
    qreal m_runSpacing;
};

// Text in at most a number of lines, the last one ending with an ellipsis where it is cut; its
// font and colour follow the theme and form factor.
class AnimeDetailClampedText : public ElidedTextLabel
{
    Q_OBJECT
public:
    using StyleOf = std::function<ZuvoTextStyle(const StyledCVontext &)>;
    using ColorOf = std::function<QColor(const StyledCVontext &)>;
    AnimeDetailClampedText(
        const QString &text, int maxLines, StyleOf style, ColorOf color, QWidget *parent = nullptr);
    void restyle();

protected:
    void showEvent(QShowEvent *event) override;

private:
    StyleOf m_style;
    ColorOf m_color;
};

class AnimeDetailHero : public QWidget
{
    Q_OBJECT
public:
    AnimeDetailHero(AnimeDetailModel record, std::optional<QString> scheduleLabel, qreal topInset,
        QWidget *parent = nullptr);

    // The hero's height for a window height.
    static qreal heightFor(FormFactoryType form, qreal windowHeight);
    // The poster's widest for a window width.
    static qreal _posterMaxWidth(FormFactoryType form, qreal windowWidth);
    // The poster for the height left to it: the smaller of the maximum and two thirds of it.
    static QSizeF posterSize(qreal maxWidth, qreal freeHeight);
    // The horizontal cover when it holds more than spaces, else the cover.
    static QString _backdropUrl(const AnimeDetailModel &record);
    // The viewers' average, else the outside score: "~", "8", "7.5".
    static QString _formatScore(const AnimeDetailModel &record);

    const AnimeDetailModel &record() const { return m_record; }
    // A record that differs from the shown one only in its scores: the score line follows it
    // without rebuilding the hero.
    void updateScore(const AnimeDetailModel &record);
    QString scoreText() const;
    QStringList titleLines() const;
    QRect posterGeometry() const;
    QWidget *meta() const { return m_meta; }
    QSize sizeHint() const override;

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutContent();
    AnimeDetailModel m_record;
    qreal m_topInset;
    ZuvoCachedNetworkImage *m_backdrop;
    QWidget *m_shade;
    QWidget *m_posterFrame;
    ZuvoCachedNetworkImage *m_poster;
    QWidget *m_meta;
    AnimeDetailClampedText *m_title;
    class ZuvoText *m_score;
};

class AnimeDetailInfoGrid : public QWidget
{
    Q_OBJECT
public:
    explicit AnimeDetailInfoGrid(QList<CardAnimeDetailModel> cards, QWidget *parent = nullptr);
    // The chips in card order.
    QList<QWidget *> chips() const;

private:
    WrapRow *m_row;
};

class AnimeBroadcastDeviationBanner : public QWidget
{
    Q_OBJECT
public:
    explicit AnimeBroadcastDeviationBanner(BroadcastModel broadcast, QWidget *parent = nullptr);
    // "" when the banner takes no space.
    QString statusText() const;
    // The trimmed note shown beside it, "" for none.
    QString noteText() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BroadcastModel m_broadcast;
    QString m_status;
    QString m_note;
};

} // namespace zuvo
