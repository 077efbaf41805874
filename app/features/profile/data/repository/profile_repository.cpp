/*
 * Loads the profile through the datasource, saves it to two local boxes and hands it on as a
 * DataState. Whatever the fetch throws becomes a failure state, and the boxes are then left as
 * they were, so the last stored user remains.
 */
#include "features/profile/data/repository/profile_repository.h"

#include "core/db/hive_boxes.h"
#include "features/profile/data/datasource/profile_datasource.h"

#include <QDebug>

namespace zuvo {

IProfileRepositoryIMPL::IProfileRepositoryIMPL(
    std::shared_ptr<IProfileDatasource> datasource, BoxStore *boxes)
    : m_datasource(std::move(datasource))
    , m_premiumStatus(&HiveBoxes::premiumStatus(boxes))
    , m_userInformation(&HiveBoxes::userInformation(boxes))
{ }

void IProfileRepositoryIMPL::storeUser(const UserModel &user)
{
    // Two separate try blocks, so a flag that cannot be stored does not keep the user from being
    // stored.
    try {
        m_premiumStatus->put(0, user.isPremium);
    } catch (const std::exception &error) {
        qDebug() << "Profile: the premium flag could not be stored:" << error.what();
    }
    try {
        m_userInformation->put(0, QVariant::fromValue(user));
    } catch (const std::exception &error) {
        qDebug() << "Profile: the user could not be stored:" << error.what();
    }
}

QCoro::Task<DataState<UserModel>> IProfileRepositoryIMPL::refreshProfile()
{
    std::shared_ptr<IProfileDatasource> datasource = m_datasource;
    std::optional<UserModel> user;
    std::exception_ptr failure;
    try {
        user = co_await datasource->getProfile();
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure)
        co_return DataState<UserModel>::failure(ZuvoException::toZuvoException(failure));
    // Stored first, because the return below moves the user out.
    storeUser(*user);
    co_return DataState<UserModel>::success(std::move(*user));
}

} // namespace zuvo
