#pragma once
// The text part of one featured slide: type chip and rating, title, synopsis and "Details".
#include "core/model/anime_model.h"

#include <QWidget>

namespace zuvo {

class ElidedTextLabel;
class ZuvoContainedButton;

// The shortest decimal form of a rating, always with a fraction part: 8.5, 7.25, 8.0.
QString carouselRatingText(double rating);

class ItemCarouselSlider : public QWidget
{
    Q_OBJECT
public:
    ItemCarouselSlider(AnimeModel anime, qreal slideHeight, QWidget *parent = nullptr);

    const AnimeModel &anime() const { return m_anime; }
    ElidedTextLabel *title() const { return m_title; }
    ElidedTextLabel *synopsis() const { return m_synopsis; }
    ZuvoContainedButton *detailsButton() const { return m_details; }
    bool showsRating() const { return m_rating != nullptr; }

private:
    AnimeModel m_anime;
    ElidedTextLabel *m_title = nullptr;
    ElidedTextLabel *m_synopsis = nullptr;
    ZuvoContainedButton *m_details = nullptr;
    QWidget *m_rating = nullptr;
};

} // namespace zuvo
