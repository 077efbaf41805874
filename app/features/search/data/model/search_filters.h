#pragma once
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <utility>

namespace zuvo {

// An insertion-ordered set of texts: the order in which members were added is the order in
// which the query joins them.
class OrderedTextSet
{
public:
    OrderedTextSet() = default;
    OrderedTextSet(std::initializer_list<QString> values);

    bool contains(const QString &value) const { return m_values.contains(value); }
    bool isEmpty() const { return m_values.isEmpty(); }
    qsizetype size() const { return m_values.size(); }
    const QList<QString> &values() const { return m_values; }
    // A new set with the value added at the end (unchanged when it is already in).
    OrderedTextSet with(const QString &value) const;
    OrderedTextSet without(const QString &value) const;
    QString joined() const;

    bool operator==(const OrderedTextSet &) const = default;

private:
    QList<QString> m_values;
};

// An immutable filter set of the catalogue search. Filter sets have no value equality: two are
// the same only when they are the same object, which is what the screens compare to decide what
// to redraw.
class SearchFilters
{
public:
    struct Fields
    {
        OrderedTextSet genreIds;
        std::optional<QString> status;
        OrderedTextSet types;
        std::optional<QString> contentLanguage;
        std::optional<QString> ageRating;
        std::optional<int> minScore;
        std::optional<int> maxScore;
        std::optional<int> releaseYear;
        std::optional<QString> airingDay;
        std::optional<QString> sort;
        OrderedTextSet mediaFormats;
    };

    // The one shared empty filter set.
    SearchFilters();
    explicit SearchFilters(Fields fields);
    static SearchFilters empty();

    const OrderedTextSet &genreIds() const { return m_fields->genreIds; }
    const std::optional<QString> &status() const { return m_fields->status; }
    const OrderedTextSet &types() const { return m_fields->types; }
    const std::optional<QString> &contentLanguage() const { return m_fields->contentLanguage; }
    const std::optional<QString> &ageRating() const { return m_fields->ageRating; }
    std::optional<int> minScore() const { return m_fields->minScore; }
    std::optional<int> maxScore() const { return m_fields->maxScore; }
    std::optional<int> releaseYear() const { return m_fields->releaseYear; }
    const std::optional<QString> &airingDay() const { return m_fields->airingDay; }
    const std::optional<QString> &sort() const { return m_fields->sort; }
    const OrderedTextSet &mediaFormats() const { return m_fields->mediaFormats; }
    const Fields &fields() const { return *m_fields; }

    // A present but empty text counts as active although it is not sent.
    bool hasActiveFilters() const;
    // key -> value in the fixed key order, only the entries that are sent.
    QList<std::pair<QString, QString>> toQueryParameters() const;

    // Sets replace when given; each single value has its own clear flag, which wins.
    struct Changes
    {
        std::optional<OrderedTextSet> genreIds;
        std::optional<QString> status;
        std::optional<OrderedTextSet> types;
        std::optional<QString> contentLanguage;
        std::optional<QString> ageRating;
        std::optional<int> minScore;
        std::optional<int> maxScore;
        std::optional<int> releaseYear;
        std::optional<QString> airingDay;
        std::optional<QString> sort;
        std::optional<OrderedTextSet> mediaFormats;
        bool clearStatus = false;
        bool clearContentLanguage = false;
        bool clearAgeRating = false;
        bool clearMinScore = false;
        bool clearMaxScore = false;
        bool clearReleaseYear = false;
        bool clearAiringDay = false;
        bool clearSort = false;
    };
    SearchFilters copyWith(Changes changes) const;

    // Identity, not content.
    bool operator==(const SearchFilters &other) const { return m_fields == other.m_fields; }
    bool isSameObject(const SearchFilters &other) const { return *this == other; }

private:
    std::shared_ptr<const Fields> m_fields;
};

} // namespace zuvo
