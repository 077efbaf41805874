#pragma once
// The trending row and the genre chips of the search home view.
#include "core/widgets/zuvo_svg.h"
#include "features/search/data/model/genre_model.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

namespace zuvo {

class ZuvoText;

// The search tab's icons: square, tinted when a colour is given.
ZuvoSvgOptions searchControlIcon(qreal size, std::optional<QColor> color = std::nullopt);

// One trending title: the title in bold and the search icon at the end, on a rounded surface
// card. The search screen makes the whole row tappable.
class ItemTrending : public QWidget
{
    Q_OBJECT
public:
    explicit ItemTrending(QString title, QWidget *parent = nullptr);
    QString title() const { return m_title; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_title;
    ZuvoText *m_text;
};

// The "Genres" title over a grid of genre chips (6 columns on desktop, 4 on tablet, 3 on
// mobile; 12 placeholders while the first list loads).
class SearchGenresSection : public QWidget
{
    Q_OBJECT
public:
    SearchGenresSection(QList<GenreModel> genres, bool loading,
        std::function<void(const GenreModel &)> onSelected, QWidget *parent = nullptr);

    static int crossAxisCount(const QWidget *context);
    static constexpr int cellHeight = 36;
    static constexpr int spacing = 16;

    QList<QWidget *> cells() const { return m_cells; }
    bool showsPlaceholders() const { return m_placeholders; }
    QWidget *titleView() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void place();
    int rows() const;

    ZuvoText *m_title;
    QList<QWidget *> m_cells;
    bool m_placeholders = false;
};

} // namespace zuvo
