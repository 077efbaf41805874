#pragma once
#include <QList>
#include <QString>

namespace zuvo {

class AppLocalizations;

// One chip of the filter sheet: the wire value that goes into the filter set and its label in
// the interface language.
template <typename T> struct SearchFilterOption
{
    T value;
    QString label;

    bool operator==(const SearchFilterOption &) const = default;
};

// The fixed choice lists of the filter sheet, built anew for the interface language.
struct SearchFilterChoices
{
    using Options = QList<SearchFilterOption<QString>>;

    static Options sortOptions(const AppLocalizations &texts);
    static Options mediaFormatOptions(const AppLocalizations &texts);
    static Options ageRatingOptions(const AppLocalizations &texts);
    static Options contentLanguageOptions(const AppLocalizations &texts);
    static Options typeOptions(const AppLocalizations &texts);
    static Options statusOptions(const AppLocalizations &texts);
    // "today", then the English weekday names as values; the labels are the full weekday names
    // of 1-7 January 2024 (a Monday first) in the interface language.
    static Options airingDayOptions(const AppLocalizations &texts);
};

} // namespace zuvo
