/*
 * Builds an id and label pair from JSON, which has to be an object.
 */
#include "core/model/id_label_model.h"

namespace zuvo {

IdLabelModel IdLabelModel::fromJson(const Json &json)
{
    json::expectObject(json, "IdLabelModel");
    return { json::optionalText(json, "id").value_or(QString()),
        json::optionalText(json, "label").value_or(QString()) };
}

} // namespace zuvo
