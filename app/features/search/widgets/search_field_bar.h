#pragma once
// The search tab's pinned field: search icon, the text, the clear button while there is text,
// and the filter button with its badge while a filter is active. Its own piece: it follows the
// holder's filter set and its own text by itself; the screen only hears what the user did.
#include <QWidget>
#include <functional>

class QLineEdit;

namespace zuvo {

class AppLocalizations;
class SearchBloc;
class ZuvoIconButton;
class ZuvoSvg;

class SearchFieldBar : public QWidget
{
public:
    struct Actions
    {
        std::function<void(const QString &)> onEdited;
        std::function<void()> onClear;
        std::function<void()> onFilters;
        std::function<void()> onClearFilters;
    };

    SearchFieldBar(SearchBloc *bloc, Actions actions, QWidget *parent);

    QLineEdit *edit() const { return m_edit; }
    QWidget *clearButton() const;
    QWidget *filterButton() const;
    QWidget *badge() const { return m_badge; }

    void setTexts(const AppLocalizations &t);
    void restyle();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setBadgeVisible(bool visible);
    // A line edit aligns its text and its hint by their own script; both start at the layout's
    // start side instead.
    void alignText();
    void placeBadge();

    Actions m_actions;
    QWidget *m_frame;
    ZuvoSvg *m_icon;
    QLineEdit *m_edit;
    ZuvoIconButton *m_clear;
    QWidget *m_filterHost;
    ZuvoIconButton *m_filter;
    QWidget *m_badge;
};

} // namespace zuvo
