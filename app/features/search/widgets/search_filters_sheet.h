#pragma once
// The filter sheet of the search tab: every filter the catalogue search understands, edited on
// a working copy of the current filter set and handed back on "Apply".
#include "features/search/data/model/genre_model.h"
#include "features/search/data/model/search_filter_choices.h"
#include "features/search/data/model/search_filters.h"

#include <QCoroTask>
#include <QMetaType>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class QComboBox;
class QScrollArea;
class QVBoxLayout;

namespace zuvo {

class TextEditingController;
class ZuvoBottomSheet;
class ZuvoContainedButton;
class ZuvoTextField;

// Chips that wrap onto as many lines as they need, 4 apart both ways.
class SearchFilterChipWrap : public QWidget
{
    Q_OBJECT
public:
    explicit SearchFilterChipWrap(QWidget *parent = nullptr);
    // Takes the chip over; chips flow in the order added.
    void addChip(QWidget *chip);
    QList<QWidget *> chips() const { return m_chips; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the chips out for the width; returns the height used.
    int flow(int width, bool apply) const;

    QList<QWidget *> m_chips;
};

class SearchFiltersSheet : public QWidget
{
    Q_OBJECT
public:
    SearchFiltersSheet(QList<GenreModel> genres, SearchFilters filters,
        QPointer<ZuvoBottomSheet> sheet, QWidget *parent = nullptr);
    ~SearchFiltersSheet() override;

    const SearchFilters &workingCopy() const { return m_filters; }
    TextEditingController *releaseYearController() const { return m_releaseYearController; }
    // Section titles in order, as shown.
    QStringList sectionTitles() const;
    // The chip of a section (0-based, in display order) with that label.
    QWidget *chip(int section, const QString &label) const;
    QComboBox *minScoreBox() const { return m_minScore; }
    QComboBox *maxScoreBox() const { return m_maxScore; }
    ZuvoContainedButton *clearButton() const { return m_clear; }
    ZuvoContainedButton *applyButton() const { return m_apply; }
    // The scrolling list of sections between the title and the buttons.
    QScrollArea *sectionsScroll() const { return m_sectionsScroll; }

    // The filters "Apply" returns: the working copy with the year field parsed.
    SearchFilters applied() const;
    void clear();
    void apply();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void rebuild();
    void setFilters(SearchFilters filters);
    QComboBox *scoreDropdown(std::optional<int> value, bool minimum);

    QList<GenreModel> m_genres;
    SearchFilters m_filters;
    QPointer<ZuvoBottomSheet> m_sheet;
    TextEditingController *m_releaseYearController;
    QVBoxLayout *m_sections;
    QScrollArea *m_sectionsScroll;
    QWidget *m_sectionsHost;
    QList<SearchFilterChipWrap *> m_chipSections;
    QList<QWidget *> m_titles;
    ZuvoTextField *m_releaseYear = nullptr;
    QComboBox *m_minScore = nullptr;
    QComboBox *m_maxScore = nullptr;
    ZuvoContainedButton *m_clear;
    ZuvoContainedButton *m_apply;
};

// Opens the sheet over context; completes with the edited filters on "Apply" and with nothing
// when it is dismissed any other way.
QCoro::Task<std::optional<SearchFilters>> showSearchFiltersModal(
    QWidget *context, QList<GenreModel> genres, SearchFilters filters);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::SearchFilters)
