#pragma once
// Pieces the result grids of the search tab and the genre results share.
#include <QWidget>

namespace zuvo {

class SearchAnimeGridShimmerSliver;

// Rows of placeholder cards as one widget (the paged list's loading views take widgets).
class SearchShimmerRows : public QWidget
{
    Q_OBJECT
public:
    SearchShimmerRows(int rows, QWidget *parent = nullptr);
    ~SearchShimmerRows() override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    SearchAnimeGridShimmerSliver *sliver() const { return m_sliver; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void rebuild();

    int m_rows;
    SearchAnimeGridShimmerSliver *m_sliver = nullptr;
};

// A thin bar that runs while a search loads with results on screen.
class SearchProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit SearchProgressBar(QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 100, 2 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    qreal m_phase = 0;
    int m_timer = 0;
    void timerEvent(QTimerEvent *event) override;
};

} // namespace zuvo
