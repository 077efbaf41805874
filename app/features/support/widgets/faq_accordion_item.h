#pragma once
// One question of the help centre: a card whose header toggles the answer below it.
#include "features/support/data/model/faq_model.h"

#include <QWidget>
#include <functional>

class QVariantAnimation;

namespace zuvo {

class ZuvoText;

class FaqAccordionItem : public QWidget
{
    Q_OBJECT
public:
    FaqAccordionItem(
        FaqModel entry, bool open, std::function<void()> onTap, QWidget *parent = nullptr);

    const FaqModel &entry() const { return m_entry; }
    bool isOpen() const { return m_open; }
    // Opens or closes with the height animation.
    void setOpen(bool open);
    // The answer's label, shown only while open.
    ZuvoText *answerLabel() const { return m_answer; }
    QRect headerRect() const;
    void tap();
    // 0 closed .. 1 open, as the animation has it now.
    qreal openness() const { return m_openness; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    int headerHeight(int width) const;
    int answerHeight(int width) const;
    void restyle();

    FaqModel m_entry;
    bool m_open;
    std::function<void()> m_onTap;
    qreal m_openness;
    ZuvoText *m_answer;
    QVariantAnimation *m_animation;
};

} // namespace zuvo
