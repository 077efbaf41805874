#pragma once
// The fake service's plans and coupon routes on loopback, an API client reaching them and a
// session whose token the test sets.
#include "constants/app_constant.h"
#include "core/network/http_client.h"
#include "core/network/service_origin.h"
#include "features/payment/data/datasource/payment_remote_data_source.h"
#include "features/payment/data/repository/payment_repository_impl.h"
#include "features/payment/domain/usecases/payment_usecases.h"
#include "support/fake_service/fake_service.h"
#include "support/fake_service/payment_routes.h"
#include "support/wait.h"
#include "tickets/ticket_fixture.h"

#include <QCoroSignal>
#include <gtest/gtest.h>

namespace zuvo::test {

struct PaymentServiceRig
{
    void startService()
    {
        ASSERT_TRUE(service.start());
        setServiceOriginOverride(service.origin());
        // Plans of every shape the pages must handle, not the demo's ladder.
        service.setEdgeCases(true);
        payments = fake::registerPaymentRoutes(service);
        HttpClientOptions options;
        options.baseUrl = AppConstant::baseUrl;
        options.connectTimeout = options.sendTimeout = options.receiveTimeout
            = std::chrono::seconds(5);
        client = std::make_shared<HttpClient>(options);
        session = std::make_shared<TokenSession>();
    }

    void stopService() { setServiceOriginOverride(std::nullopt); }

    std::shared_ptr<PaymentRepository> repository()
    {
        return std::make_shared<PaymentRepositoryImpl>(
            std::make_shared<PaymentRemoteDataSourceImpl>(client, CacheOptions {}, session));
    }

    fake::FakeService service;
    std::shared_ptr<fake::PaymentFakeState> payments;
    std::shared_ptr<HttpClient> client;
    std::shared_ptr<TokenSession> session;
};

class PaymentServiceFixture : public ::testing::Test, protected PaymentServiceRig
{
protected:
    void SetUp() override { startService(); }
    void TearDown() override { stopService(); }
};

// Released by the test: a scripted call waits for it.
class Gate : public QObject
{
    Q_OBJECT
public:
    void open() { emit opened(); }
signals:
    void opened();
};

inline PlanEntity plan(qint64 id, bool recommended = false)
{
    PlanEntity p;
    p.id = id;
    p.slug = QStringLiteral("plan-") + QString::number(id);
    p.title = QStringLiteral("Plan ") + QString::number(id);
    p.durationValue = 1;
    p.durationUnit = QStringLiteral("month");
    p.finalPrice = 1500000;
    p.isRecommended = recommended;
    return p;
}

// Answers each call with the next scripted result once its gate opens (no gate: at once).
class ScriptedPlans : public GetPlansUseCase
{
public:
    ScriptedPlans()
        : GetPlansUseCase(nullptr)
    { }
    QList<DataState<QList<PlanEntity>>> results;
    Gate *gate = nullptr;
    QStringList languages;

    QCoro::Task<DataState<QList<PlanEntity>>> call(QString languageCode) override
    {
        languages << languageCode;
        DataState<QList<PlanEntity>> result
            = results.isEmpty() ? DataState<QList<PlanEntity>>::success({}) : results.takeFirst();
        if (gate)
            co_await qCoro(gate, &Gate::opened);
        co_return result;
    }
};

} // namespace zuvo::test
