#pragma once
// A piece of scrolling content of the paged list. A sliver knows its height for a width and
// places only the part of itself that lies in the viewport.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace zuvo {

class ZuvoSliver : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    virtual qreal extent(qreal width) const = 0;
    // top: the sliver's top edge in viewport coordinates (negative once scrolled past).
    virtual void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) = 0;
    // Hides everything the sliver placed (it left the list).
    virtual void hideAll() = 0;
    // Whether a control that takes Tab lies in a part of the sliver not placed in the viewport:
    // it can take the focus only once the list brings that part into view.
    virtual bool holdsHiddenTabStop() const { return false; }

signals:
    void extentChanged();
};

// One widget as a sliver: its height for the width, shown only while it meets the viewport.
class WidgetSliver : public ZuvoSliver
{
    Q_OBJECT
public:
    explicit WidgetSliver(QWidget *widget, QObject *parent = nullptr);
    ~WidgetSliver() override;
    QWidget *widget() const { return m_widget; }
    qreal extent(qreal width) const override;
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override;
    void hideAll() override;
    bool holdsHiddenTabStop() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> m_widget;
};

} // namespace zuvo
