#pragma once
#include "core/model/user_response_model.h"
#include "core/resource/data_state.h"

#include <QCoroTask>
#include <memory>

namespace zuvo {

class Box;
class BoxStore;
class IProfileDatasource;

class IProfileRepository
{
public:
    virtual ~IProfileRepository() = default;
    // Never throws.
    virtual QCoro::Task<DataState<UserModel>> refreshProfile() = 0;
};

class IProfileRepositoryIMPL : public IProfileRepository
{
public:
    // Takes the open boxes premiumStatusKey and userInformationKey of `boxes` (the process-wide
    // store when null); throws BoxError when they are not open.
    explicit IProfileRepositoryIMPL(
        std::shared_ptr<IProfileDatasource> datasource, BoxStore *boxes = nullptr);

    // A fetched user is stored under key 0 of userInformationKey, its premium flag under key 0
    // of premiumStatusKey; a failure to store is printed and does not fail the fetch.
    QCoro::Task<DataState<UserModel>> refreshProfile() override;

private:
    void storeUser(const UserModel &user);

    std::shared_ptr<IProfileDatasource> m_datasource;
    Box *m_premiumStatus;
    Box *m_userInformation;
};

} // namespace zuvo
