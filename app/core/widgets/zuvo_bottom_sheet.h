#pragma once
// The one way the client opens a modal sheet: a route over the current page with a barrier, a
// draggable height between two fractions, closed with a value or dismissed with nothing.
#include <QColor>
#include <QCoroSignal>
#include <QCoroTask>
#include <QPointer>
#include <QVariant>
#include <QVariantAnimation>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

#include "core/widgets/frosted_glass.h"

class QScrollArea;

namespace zuvo {

class ZuvoBottomSheet;
// Builds the content; the scroll area is the sheet's scrolling view around it.
using ZuvoSheetBuilder = std::function<QWidget *(ZuvoBottomSheet *sheet, QScrollArea *scroll)>;

class ZuvoBottomSheet : public QWidget
{
    Q_OBJECT
public:
    ZuvoBottomSheet(qreal initialSize, qreal maxSize, qreal minSize, QWidget *parent = nullptr);
    ~ZuvoBottomSheet() override;

    void setContent(QWidget *content);
    QScrollArea *scrollArea() const { return m_scroll; }
    QWidget *panel() const { return m_panel; }
    // The sheet's height as a fraction of the available height.
    qreal extent() const { return m_extent; }
    // How far the sheet has been pulled below its smallest height, in pixels.
    qreal dragOffset() const { return m_offset; }

    // Closes the sheet with a result.
    void close(QVariant result);
    // Closes it with nothing.
    void dismiss();
    bool isFinished() const { return m_finished; }
    // Its route left the navigator (closed here, or popped by the navigator: Escape, back).
    void routeEnded();

    // The veil over the page behind: the colour (the theme's surface when none) at this opacity,
    // over the page blurred with this sigma (none at 0).
    void setBarrier(qreal alpha, qreal blurSigma, std::optional<QColor> color = std::nullopt);
    QColor barrierColor() const;
    // The sheet takes its content's height (at most the largest fraction) instead of a dragged
    // fraction; a change of that height animates over the duration, content anchored at the top.
    // Without it, a sheet opens at its first fraction, taller when that holds its content, until
    // the user drags it.
    void fitContent(std::chrono::milliseconds duration);
    // The height the sheet is moving to in content-fit mode; 0 otherwise.
    int fitTargetHeight() const { return m_fitTarget; }

signals:
    void finished(QVariant result, bool hasResult);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finish(QVariant result, bool hasResult);
    void leave();
    void layoutPanel();
    void refit();
    void followContent();

    qreal m_extent;
    qreal m_openExtent;
    // The user dragged the height: it no longer follows the content.
    bool m_heightChosen = false;
    qreal m_maxSize;
    qreal m_minSize;
    qreal m_offset = 0;
    QWidget *m_panel;
    QScrollArea *m_scroll;
    std::optional<qreal> m_dragY;
    bool m_finished = false;
    QVariant m_result;
    bool m_hasResult = false;
    qreal m_barrierAlpha;
    qreal m_barrierSigma = 0;
    std::optional<QColor> m_barrierColor;
    FrostedBackdrop m_barrierBackdrop;
    std::optional<std::chrono::milliseconds> m_fitDuration;
    int m_fitTarget = 0;
    qreal m_fitHeight = 0;
    QPointer<QVariantAnimation> m_fitAnimation;
};

// Opens the sheet over the context's page: on the navigator around the context as an overlay
// route (so route observers see it open and close), else over the context's window.
// Completes with the value the sheet was closed with, or nothing when it was dismissed.
QCoro::Task<std::optional<QVariant>> showZuvoModalBottomSheetValue(
    QWidget *context, ZuvoSheetBuilder builder, qreal initialSize, qreal maxSize, qreal minSize);

template <typename T>
QCoro::Task<std::optional<T>> showZuvoModalBottomSheet(
    QWidget *context, ZuvoSheetBuilder builder, qreal initialSize, qreal maxSize, qreal minSize)
{
    std::optional<QVariant> value = co_await showZuvoModalBottomSheetValue(
        context, std::move(builder), initialSize, maxSize, minSize);
    if (!value || !value->canConvert<T>())
        co_return std::nullopt;
    co_return value->template value<T>();
}

} // namespace zuvo
