#pragma once
// What the episode list shows while it loads: pulsing shapes where the loaded rows go. Its own
// piece: the list draws only flat boxes, none of the detail page's hero geometry.
#include <QWidget>

namespace zuvo {

// The episode list's placeholder: a header and `rows` episode rows, always scrollable.
class EpisodesLoadingShimmer : public QWidget
{
    Q_OBJECT
public:
    explicit EpisodesLoadingShimmer(int rows = 8, bool showChips = true, QWidget *parent = nullptr);
    // Header first, then the rows.
    QList<QWidget *> entries() const { return m_entries; }
    QWidget *header() const { return m_entries.value(0); }

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Row and chip heights follow the form factor of the window it sits in.
    void applyFormFactor();
    QList<QWidget *> m_entries;
    QList<QWidget *> m_chips;
};

} // namespace zuvo
