#pragma once
// The slivers the search tab's one scroll view is made of: the switch between the home and the
// results view, and the slots that hold one replaceable part each. Their own piece: the screen
// only arranges them, and the parts that fill them select their own slice of the state.
#include "core/widgets/pagination/zuvo_sliver.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>

namespace zuvo {

// Home or results: the slivers of one view at a time inside the one scroll view.
class SearchSwitchSliver : public ZuvoSliver
{
public:
    explicit SearchSwitchSliver(QObject *parent = nullptr);
    void adopt(ZuvoSliver *sliver);
    void setActive(QList<ZuvoSliver *> active);
    const QList<ZuvoSliver *> &active() const { return m_active; }
    qreal extent(qreal width) const override;
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override;
    void hideAll() override;

private:
    QList<ZuvoSliver *> m_active;
};

// One replaceable child, as tall as the child wants for the width.
class SearchSlotWidget : public QWidget
{
public:
    explicit SearchSlotWidget(QWidget *parent = nullptr);
    QWidget *child() const { return m_child; }
    void setChild(QWidget *child);
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // Told when the child's wanted height may have changed: a new child, or its fonts settled
    // once shown.
    std::function<void()> onContentChanged;

protected:
    bool event(QEvent *event) override;

private:
    QPointer<QWidget> m_child;
};

// A part of the view as tall as its slot's content; the status area takes the rest of the
// screen when it stands alone.
class SearchSlotSliver : public WidgetSliver
{
public:
    explicit SearchSlotSliver(SearchSlotWidget *slot, QObject *parent = nullptr);
    ~SearchSlotSliver() override;
    SearchSlotWidget *slot() const { return static_cast<SearchSlotWidget *>(widget()); }
    void setFill(bool fill);
    void contentChanged() { emit extentChanged(); }
    qreal extent(qreal width) const override;
    void layoutVisible(QWidget *viewport, qreal top, qreal width, qreal viewportHeight) override;

private:
    bool m_fill = false;
    qreal m_viewportHeight = 0;
};

} // namespace zuvo
