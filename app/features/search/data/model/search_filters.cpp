/*
 * Implements the ordered text set and the filter set built on it. A filter set is a shared pointer
 * to constant fields, so copying one is cheap and the copy still compares equal, while copyWith
 * and the Fields constructor allocate a new object. toQueryParameters flattens the fields into key
 * and value pairs but leaves the encoding to whoever builds the address.
 */
#include "features/search/data/model/search_filters.h"

namespace zuvo {

// The first occurrence fixes the position: "b", "a", "b" is stored as "b", "a".
OrderedTextSet::OrderedTextSet(std::initializer_list<QString> values)
{
    for (const QString &value : values)
        if (!m_values.contains(value))
            m_values.append(value);
}

OrderedTextSet OrderedTextSet::with(const QString &value) const
{
    OrderedTextSet next = *this;
    if (!next.m_values.contains(value))
        next.m_values.append(value);
    return next;
}

OrderedTextSet OrderedTextSet::without(const QString &value) const
{
    // Removing an absent value gives an equal copy; the order of the remaining values is kept.
    OrderedTextSet next = *this;
    next.m_values.removeAll(value);
    return next;
}

QString OrderedTextSet::joined() const
{
    return m_values.join(QLatin1Char(','));
}

namespace {

// Created on first use and then kept. Default-constructed filter sets share this pointer, which is
// why they compare equal to one another.
const std::shared_ptr<const SearchFilters::Fields> &emptyFields()
{
    static const std::shared_ptr<const SearchFilters::Fields> fields
        = std::make_shared<const SearchFilters::Fields>();
    return fields;
}

// An empty optional means "leave the field as it is", so emptying a field needs the separate flag.
template <typename T> void apply(std::optional<T> &field, std::optional<T> given, bool clear)
{
    if (clear)
        field.reset();
    else if (given)
        field = std::move(given);
}

} // namespace

SearchFilters::SearchFilters()
    : m_fields(emptyFields())
{ }

// Allocates on each call: two sets made from equal fields differ, and one made from blank fields
// differs from empty().
SearchFilters::SearchFilters(Fields fields)
    : m_fields(std::make_shared<const Fields>(std::move(fields)))
{ }

SearchFilters SearchFilters::empty()
{
    return SearchFilters();
}

bool SearchFilters::hasActiveFilters() const
{
    // The single values are tested for presence, not content, so a minimum score of 0 counts as
    // active.
    const Fields &f = *m_fields;
    return !f.genreIds.isEmpty() || !f.types.isEmpty() || !f.mediaFormats.isEmpty() || f.status
        || f.contentLanguage || f.ageRating || f.minScore || f.maxScore || f.releaseYear
        || f.airingDay || f.sort;
}

QList<std::pair<QString, QString>> SearchFilters::toQueryParameters() const
{
    const Fields &f = *m_fields;
    QList<std::pair<QString, QString>> out;
    auto set = [&out](const char *key, const OrderedTextSet &values) {
        if (!values.isEmpty())
            out.append({ QString::fromLatin1(key), values.joined() });
    };
    auto text = [&out](const char *key, const std::optional<QString> &value) {
        if (value && !value->isEmpty())
            out.append({ QString::fromLatin1(key), *value });
    };
    // Zero is a real value here and is sent as "0"; only an absent number is skipped.
    auto number = [&out](const char *key, std::optional<int> value) {
        if (value)
            out.append({ QString::fromLatin1(key), QString::number(*value) });
    };
    set("genres", f.genreIds);
    text("status", f.status);
    set("type", f.types);
    text("language", f.contentLanguage);
    text("age_rating", f.ageRating);
    number("min_score", f.minScore);
    number("max_score", f.maxScore);
    number("release_year", f.releaseYear);
    text("airing_day", f.airingDay);
    text("sort", f.sort);
    set("media_format", f.mediaFormats);
    // Types "a" and "b" with a minimum score of 7 give ("type", "a,b") and then ("min_score",
    // "7").
    return out;
}

SearchFilters SearchFilters::copyWith(Changes c) const
{
    // Works on a copy, because other filter sets may share the current fields.
    Fields next = *m_fields;
    // A given set replaces the old one whole, so passing an empty set clears it and no flag is
    // needed.
    if (c.genreIds)
        next.genreIds = std::move(*c.genreIds);
    if (c.types)
        next.types = std::move(*c.types);
    if (c.mediaFormats)
        next.mediaFormats = std::move(*c.mediaFormats);
    apply(next.status, std::move(c.status), c.clearStatus);
    apply(next.contentLanguage, std::move(c.contentLanguage), c.clearContentLanguage);
    apply(next.ageRating, std::move(c.ageRating), c.clearAgeRating);
    apply(next.minScore, c.minScore, c.clearMinScore);
    apply(next.maxScore, c.maxScore, c.clearMaxScore);
    apply(next.releaseYear, c.releaseYear, c.clearReleaseYear);
    apply(next.airingDay, std::move(c.airingDay), c.clearAiringDay);
    apply(next.sort, std::move(c.sort), c.clearSort);
    // The result is a new object even when nothing changed, so it never compares equal to the set
    // it came from.
    return SearchFilters(std::move(next));
}

} // namespace zuvo
