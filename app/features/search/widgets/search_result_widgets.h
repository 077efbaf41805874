#pragma once
// Pieces the result grids of the search tab and the genre results share.
#include "core/widgets/zuvo_text.h"

#include <QWidget>
#include <functional>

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

// The results line around the searched text: a text longer than the line is cut in its middle,
// and the words around it stay whole. The searched text is isolated, so that it reads in its
// own direction inside a line of either language.
class SearchResultsHeader : public ZuvoText
{
    Q_OBJECT
public:
    // The whole line for a (possibly cut) query.
    using Line = std::function<QString(const QString &query)>;
    SearchResultsHeader(
        QString query, Line line, StyleOf style, ColorOf color, QWidget *parent = nullptr);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void fit();

    QString m_query;
    Line m_line;
};

} // namespace zuvo
