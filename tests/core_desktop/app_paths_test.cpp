#include "build_config.h"
#include "core/desktop/app_paths.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

using namespace zuvo;

TEST(AppPaths, ApplicationSupportDirectory)
{
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    EXPECT_EQ(applicationSupportDirectory(),
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
            + "/" ZUVO_COMPANY_NAME "/" ZUVO_PRODUCT_NAME);
    qputenv("ZUVO_APP_SUPPORT_DIR", "/tmp/zuvo-test-support/");
    EXPECT_EQ(applicationSupportDirectory(), "/tmp/zuvo-test-support");
    qunsetenv("ZUVO_APP_SUPPORT_DIR");
    EXPECT_FALSE(temporaryDirectory().isEmpty());
}
