#include "core/widgets/zuvo_bottom_sheet.h"

#include "core/extension/extensions.h"
#include "core/widgets/navigation_hook.h"
#include "style/control_styles.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace zuvo {

namespace {

const ZuvoBottomSheetStyle &bottomSheetStyle()
{
    return ZuvoBottomSheetStyle::standard();
}

// The sheet's transparent body: what lies behind its content is slightly blurred.
class SheetPanel : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QPainterPath all;
        all.addRect(QRectF(rect()));
        m_backdrop.paint(p, this, rect(), all, bottomSheetStyle().contentSigma);
    }

private:
    FrostedBackdrop m_backdrop;
};

} // namespace

ZuvoBottomSheet::ZuvoBottomSheet(qreal initialSize, qreal maxSize, qreal minSize, QWidget *parent)
    : QWidget(parent)
    , m_extent(std::clamp(initialSize, std::min(minSize, maxSize), maxSize))
    , m_maxSize(maxSize)
    , m_minSize(std::min(minSize, maxSize))
    , m_panel(new SheetPanel(this))
    , m_scroll(new QScrollArea(m_panel))
{
    setFocusPolicy(Qt::StrongFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The sheet itself follows drags; its content scrolls with the wheel.
    m_scroll->setProperty("zuvoNoDragScroll", true);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setAttribute(Qt::WA_TranslucentBackground);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
    m_panel->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
}

ZuvoBottomSheet::~ZuvoBottomSheet()
{
    // Whoever awaits the sheet learns of its end even when it is destroyed from outside.
    if (!m_finished) {
        m_finished = true;
        emit finished(QVariant(), false);
    }
}

void ZuvoBottomSheet::setContent(QWidget *content)
{
    if (content) {
        content->setAutoFillBackground(content->autoFillBackground());
        m_scroll->setWidget(content);
    }
}

void ZuvoBottomSheet::close(QVariant result)
{
    if (m_finished)
        return;
    m_result = std::move(result);
    m_hasResult = true;
    leave();
}

void ZuvoBottomSheet::dismiss()
{
    if (m_finished)
        return;
    m_result = QVariant();
    m_hasResult = false;
    leave();
}

void ZuvoBottomSheet::leave()
{
    if (RouteStack *stack = routeStackOf(this);
        stack && stack->stackWidget() == parentWidget() && stack->isSheet(this)) {
        // Leaving the stack finishes the sheet.
        stack->removeSheet(this);
        return;
    }
    hide();
    finish(m_result, m_hasResult);
    deleteLater();
}

void ZuvoBottomSheet::routeEnded()
{
    finish(m_result, m_hasResult);
}

void ZuvoBottomSheet::finish(QVariant result, bool hasResult)
{
    if (m_finished)
        return;
    m_finished = true;
    emit finished(std::move(result), hasResult);
}

void ZuvoBottomSheet::layoutPanel()
{
    const qreal h = height() * m_extent;
    m_panel->setGeometry(0, qRound(height() - h + m_offset), width(), qRound(h));
}

void ZuvoBottomSheet::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutPanel();
}

void ZuvoBottomSheet::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor barrier = StyledCVontext(this).colors().surface();
    barrier.setAlphaF(bottomSheetStyle().barrierAlpha);
    p.fillRect(rect(), barrier);
}

void ZuvoBottomSheet::mousePressEvent(QMouseEvent *event)
{
    // A tap on the barrier dismisses the sheet.
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

void ZuvoBottomSheet::keyPressEvent(QKeyEvent *event)
{
    const auto modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        dismiss();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

// Dragging the sheet's body changes its height between the two fractions; pulled further down
// than the smallest height it follows the pointer and, released far enough, closes.
bool ZuvoBottomSheet::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton)
            m_dragY = e->globalPosition().y();
        break;
    }
    case QEvent::MouseMove: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (!m_dragY || height() <= 0)
            break;
        const qreal dy = e->globalPosition().y() - *m_dragY;
        m_dragY = e->globalPosition().y();
        if (m_offset > 0 || (dy > 0 && m_extent <= m_minSize)) {
            m_offset = std::max<qreal>(0, m_offset + dy);
        } else {
            m_extent = std::clamp(m_extent - dy / height(), m_minSize, m_maxSize);
        }
        layoutPanel();
        return true;
    }
    case QEvent::MouseButtonRelease: {
        if (!m_dragY)
            break;
        m_dragY.reset();
        if (m_offset > m_panel->height() * bottomSheetStyle().dismissThreshold) {
            dismiss();
            return true;
        }
        m_offset = 0;
        layoutPanel();
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QCoro::Task<std::optional<QVariant>> showZuvoModalBottomSheetValue(
    QWidget *context, ZuvoSheetBuilder builder, qreal initialSize, qreal maxSize, qreal minSize)
{
    if (!context)
        co_return std::nullopt;
    RouteStack *stack = routeStackOf(context);
    QWidget *host = stack ? stack->stackWidget() : context->window();
    auto *sheet = new ZuvoBottomSheet(initialSize, maxSize, minSize, host);
    QPointer<ZuvoBottomSheet> guard(sheet);
    if (builder)
        sheet->setContent(builder(sheet, sheet->scrollArea()));
    if (stack) {
        stack->pushSheet(sheet, [sheet] { sheet->routeEnded(); });
    } else {
        sheet->setGeometry(host->rect());
        sheet->show();
        sheet->raise();
    }
    if (!guard || sheet->isFinished())
        co_return std::nullopt;
    sheet->setFocus(Qt::PopupFocusReason);
    const auto [result, hasResult] = co_await qCoro(sheet, &ZuvoBottomSheet::finished);
    if (!hasResult)
        co_return std::nullopt;
    co_return result;
}

} // namespace zuvo
