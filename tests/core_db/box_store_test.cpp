#include "core/db/box_store.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace zuvo;

TEST(BoxStoreSmoke, PutReopenGet)
{
    QTemporaryDir dir;
    {
        BoxStore store(dir.path());
        Box &box = store.openBox("Settings");
        box.put(0, "fa");
        box.put("k", 5);
    }
    BoxStore store(dir.path());
    Box &box = store.openBox("settings");
    EXPECT_EQ(box.get(0).toString(), "fa");
    EXPECT_EQ(box.get("k"), QVariant(qint64(5)));
}
