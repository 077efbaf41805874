// Font registration is process-wide, so this executable holds one flow from a clean start.
#include "style/app_fonts.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace zuvo;

namespace {

bool hasFace(const QString &family, const QString &style)
{
    return QFontDatabase::styles(family).contains(style);
}

} // namespace

TEST(AppFonts, FirstScreenFacesFirstAndTheRestOnceTheRootIsOnScreen)
{
    const QString assets = QStringLiteral(ZUVO_SOURCE_ASSETS_DIR);
    EXPECT_EQ(startLoadingFirstScreenFonts(assets).result(), 3);
    EXPECT_TRUE(hasFace(QStringLiteral("Montserrat"), QStringLiteral("Bold")));
    EXPECT_TRUE(hasFace(QStringLiteral("Montserrat"), QStringLiteral("Regular")));
    EXPECT_TRUE(hasFace(QStringLiteral("Vazir"), QStringLiteral("Regular")));
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("Montserrat Light")));
    EXPECT_FALSE(hasFace(QStringLiteral("Vazir"), QStringLiteral("Bold")));
    EXPECT_FALSE(QFontDatabase::families().contains(QStringLiteral("Zuvo Bidi Marks")));

    // A root fully covered by an opaque child never gets a paint of its own.
    QWidget root;
    root.resize(200, 100);
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *cover = new QWidget;
    cover->setAttribute(Qt::WA_OpaquePaintEvent);
    layout->addWidget(cover);
    loadAppFontsAfterFirstPaint(&root, assets);

    // An off-screen grab of the hidden root is no frame on screen.
    (void)root.grab();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(hasFace(QStringLiteral("Vazir"), QStringLiteral("Bold")));

    root.show();
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return hasFace(QStringLiteral("Vazir"), QStringLiteral("Bold")); }, 30000));
    EXPECT_TRUE(hasFace(QStringLiteral("Vazir"), QStringLiteral("Light")));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Montserrat Light")));
    EXPECT_TRUE(QFontDatabase::families().contains(QStringLiteral("Zuvo Bidi Marks")));
    // Everything is in; asking again registers nothing twice.
    EXPECT_EQ(loadAppFonts(assets), 10);
}
