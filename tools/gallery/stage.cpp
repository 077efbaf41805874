#include "gallery.h"
#include "image_server.h"

#include "core/behavior/app_scroll_behavior.h"
#include "core/network/service_origin.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "routers/app_navigator.h"
#include "style/app_fonts.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QVBoxLayout>
#include <utility>
#include <vector>

namespace zuvo::gallery {

Setting::Setting()
    : m_images(std::make_unique<ImageServer>())
{
    // The program's scroll behaviour, so scroll bars look as they do in the app.
    AppScrollBehavior::install();
    loadAppFonts(assetBundleRoot());
    setServiceOriginOverride(m_images->origin());
    installCachedImageFactories();
}

Setting::~Setting() = default;

namespace {

std::vector<std::coroutine_handle<>> &entryEndWaits()
{
    static std::vector<std::coroutine_handle<>> waits;
    return waits;
}

} // namespace

void EntryEnd::await_suspend(std::coroutine_handle<> waiting)
{
    entryEndWaits().push_back(waiting);
}

Stage::~Stage()
{
    if (!root)
        return;
    root.reset();
    // What they answer reaches holders whose screens are gone; deferred deletions run after it.
    const std::vector<std::coroutine_handle<>> waits = std::exchange(entryEndWaits(), {});
    for (std::coroutine_handle<> waiting : waits)
        waiting.resume();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

Stage stage(const Entry &entry, bool dark, const QString &language,
    std::optional<Qt::LayoutDirection> direction)
{
    Stage staged;
    staged.root = std::make_unique<QWidget>();
    QWidget *root = staged.root.get();
    root->resize(entry.size);
    auto *layout = new QVBoxLayout(root);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *navigator = new AppNavigator(root);
    layout->addWidget(navigator);
    ThemeController::install(root)->set(dark, language);
    if (direction)
        root->setLayoutDirection(*direction);
    // As the program does: sheets and dialogs are top-level widgets and follow the
    // application's direction, and so does every painter.
    QApplication::setLayoutDirection(root->layoutDirection());
    ZuvoSnackBarHost::install(root);
    auto *base = new QWidget;
    base->setObjectName(QStringLiteral("galleryBase"));
    navigator->push(base);
    staged.page = entry.build();
    navigator->push(staged.page);
    root->show();
    QApplication::processEvents();
    if (entry.afterShow) {
        entry.afterShow(staged.page);
        QApplication::processEvents();
    }
    staged.settled = waitUntilSettled(root);
    return staged;
}

} // namespace zuvo::gallery
