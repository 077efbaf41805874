#include "gallery.h"
#include "image_server.h"

#include "core/behavior/app_scroll_behavior.h"
#include "core/network/service_origin.h"
#include "core/utils/async_primitives.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_cached_network_image.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "engine/posted_turns.h"
#include "routers/app_navigator.h"
#include "style/app_fonts.h"
#include "style/theme_controller.h"

#include <QApplication>
#include <QVBoxLayout>
#include <utility>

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

// The event of the entry on stage, set when the stage goes; a new stage starts a new one.
std::shared_ptr<AsyncEvent> &entryEnd()
{
    static std::shared_ptr<AsyncEvent> end = std::make_shared<AsyncEvent>();
    return end;
}

} // namespace

QCoro::Task<void> untilTheEntryEnds()
{
    return entryEnd()->wait();
}

Stage::~Stage()
{
    if (!root)
        return;
    root.reset();
    std::exchange(entryEnd(), std::make_shared<AsyncEvent>())->set();
    // The waits resume on later turns of the loop, and what they answer reaches holders whose
    // screens are gone: a few turns let them finish before the next entry or the process's end.
    runPostedTurns();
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
