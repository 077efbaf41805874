/*
 * Reads the record under key 0 and gives an empty result when the value does not convert to
 * UserModel or when reading it throws a std::exception.
 */
#include "core/db/stored_user.h"

#include "core/db/box_store.h"
#include "core/db/hive_boxes.h"

#include <QDebug>

namespace zuvo {

std::optional<UserModel> storedUser(BoxStore *store)
{
    try {
        const QVariant value = HiveBoxes::userInformation(store).get(BoxKey(0u));
        if (value.canConvert<UserModel>())
            return value.value<UserModel>();
    } catch (const std::exception &error) {
        qDebug().noquote() << "Reading the stored user failed:" << error.what();
    }
    return std::nullopt;
}

} // namespace zuvo
