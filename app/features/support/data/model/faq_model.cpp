/*
 * Turns the service's JSON into a sorted list of questions, tolerating several shapes. The list
 * parser finds the array, converts each object in it, drops entries that lack a question or an
 * answer, and sorts the rest.
 */
#include "features/support/data/model/faq_model.h"

#include <algorithm>

namespace zuvo {

namespace {

QString faqTextOf(const Json *value)
{
    if (!value || value->is_null())
        return QString();
    return json::textForm(*value);
}

std::optional<qint64> orderOf(const Json *value)
{
    if (!value || value->is_null())
        return std::nullopt;
    // Other types go through their text: "7" gives 7, while "7a" gives no order instead of 0.
    if (value->is_number_integer() || value->is_number_unsigned())
        return value->get<qint64>();
    bool ok = false;
    const qint64 parsed = faqTextOf(value).toLongLong(&ok);
    return ok ? std::optional<qint64>(parsed) : std::nullopt;
}

} // namespace

FaqModel FaqModel::fromJson(const Json &json)
{
    FaqModel model;
    if (!json.is_object())
        return model;
    model.id = faqTextOf(json::member(json, "id"));
    model.question = faqTextOf(json::member(json, "question")).trimmed();
    model.answer = faqTextOf(json::member(json, "answer")).trimmed();
    model.order = orderOf(json::member(json, "order"));
    return model;
}

QList<FaqModel> FaqModel::listFromJson(const Json &json)
{
    const Json *elements = nullptr;
    if (json.is_array()) {
        elements = &json;
    } else if (json.is_object()) {
        // The first key that holds an array wins; with "results" null and "data" an array, "data"
        // is read.
        for (const char *key : { "results", "data", "faqs" }) {
            const Json *candidate = json::member(json, key);
            if (candidate && candidate->is_array()) {
                elements = candidate;
                break;
            }
        }
    }
    QList<FaqModel> out;
    if (!elements)
        return out;
    for (const Json &element : *elements) {
        if (!element.is_object())
            continue;
        FaqModel model = fromJson(element);
        // Both texts are already trimmed, so one made only of spaces counts as missing.
        if (!model.question.isEmpty() && !model.answer.isEmpty())
            out.append(std::move(model));
    }
    // Stable: equal orders, and entries without one, keep the service's order.
    std::stable_sort(out.begin(), out.end(), [](const FaqModel &a, const FaqModel &b) {
        if (a.order && b.order)
            return *a.order < *b.order;
        // Entries with an order come before those without; two without compare as equal. Orders 2,
        // none, 1 become 1, 2, none.
        return a.order.has_value() && !b.order.has_value();
    });
    return out;
}

} // namespace zuvo
