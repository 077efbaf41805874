#pragma once
// The drop-down of the seven ticket categories; once one is chosen it can be changed, not
// cleared.
#include "share/tickets/data/model/ticket_model.h"

#include <QWidget>
#include <functional>
#include <optional>

class QMenu;

namespace zuvo {

class TicketCategoryPicker : public QWidget
{
    Q_OBJECT
public:
    TicketCategoryPicker(std::optional<TicketCategory> value,
        std::function<void(TicketCategory)> onChanged, QString label, QWidget *parent = nullptr);

    std::optional<TicketCategory> value() const { return m_value; }
    void setValue(std::optional<TicketCategory> value);
    // The text shown in the field: the chosen category's label, else the placeholder.
    QString displayedText() const;
    // Opens the list (also on a click); the menu is returned for tests.
    QMenu *openMenu();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::optional<TicketCategory> m_value;
    std::function<void(TicketCategory)> m_onChanged;
    QString m_label;
};

} // namespace zuvo
