/*
 * Puts one detail screen in a bare themed window over the fake service and drives it as a viewer
 * would, with real clicks and wheel events. A test first calls standalone(), which builds the
 * window and waits until the record, the favourite and the rating have settled. It then acts
 * through the helpers and checks the screen or the service's request log. The helpers that look
 * for sheets and notices search the shared root, so they need a window stored there first.
 */
#pragma once
// The detail page alone in a themed root against the fake service, and what its tests do on it:
// rate through the sheet, turn the wheel, read the notices and the requests.
#include "anime_detail/anime_detail_fixture.h"
#include "core/widgets/zuvo_bottom_sheet.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_snack_bar.h"
#include "features/anime_detail/anime_detail_screen.h"
#include "features/anime_detail/widgets/anime_detail_sheets.h"
#include "style/theme_controller.h"
#include "support/counting_haptic.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace zuvo::test {

// These two are coroutines because the screen asks for the session through an awaitable callback.
inline QCoro::Task<bool> signedOut()
{
    co_return false;
}
inline QCoro::Task<bool> signedInNow()
{
    co_return true;
}

class AnimeDetailPage : public AnimeDetailFixture
{
protected:
    // The page alone in a themed root with a notice host, the session answering `signedIn`.
    AnimeDetailScreen *standalone(const QString &id, bool signedIn, QSize size = { 1100, 800 },
        bool dark = true, const QString &language = QStringLiteral("en"))
    {
        // A second call destroys the earlier window with its screen, so pointers from the first
        // call must not be used afterwards.
        root = std::make_unique<QWidget>();
        root->resize(size);
        auto *layout = new QVBoxLayout(root.get());
        layout->setContentsMargins(0, 0, 0, 0);
        // Theme, language and notice host are set on the root before the screen is created beneath
        // it.
        ThemeController::install(root.get())->set(dark, language);
        ZuvoSnackBarHost::install(root.get());
        AnimeDetailScreen::HasLogin hasLogin;
        if (signedIn)
            hasLogin = [] { return signedInNow(); };
        else
            hasLogin = [] { return signedOut(); };
        auto *screen = new AnimeDetailScreen(
            id, sl().get<AnimeDetailBloc>(), hasLogin, nullptr, haptic, root.get());
        layout->addWidget(screen);
        root->show();
        // Waiting for the two smaller calls as well keeps a later click from landing while they
        // still run. On a timeout the failure is recorded, but the screen is returned all the
        // same.
        if (!waitFor([&] {
                return screen->body() == AnimeDetailScreen::Body::loaded
                    && !screen->state().loadingFavorite && !screen->state().loadingRating;
            }))
            ADD_FAILURE() << "not loaded";
        return screen;
    }

    // Keeps the detail calls and drops paths containing "rat", which covers both "/rate" and
    // "/my_rating"; an id with those letters would be dropped too. The target
    // "/api/v1/anime/a2?lang=en" is returned as "anime/a2?lang=en".
    QStringList detailTargets() const
    {
        QStringList out;
        for (const fake::FakeRequest &request : service.requests())
            if (request.path.startsWith(u"/api/v1/anime/") && !request.path.contains(u"rat"))
                out << QString::fromUtf8(request.target).section(QStringLiteral("/api/v1/"), 1);
        return out;
    }

    QString snack() const
    {
        ZuvoSnackBarHost *bar = ZuvoSnackBarHost::of(root.get());
        return bar && bar->current() ? bar->current()->message() : QString();
    }

    // Polls until a visible match exists, because sheets open with a delay and closed ones may
    // linger hidden. With several matches the last one wins; with none in time the result is null.
    template <typename T> T *sheetChild(const char *name = nullptr)
    {
        T *found = nullptr;
        waitFor([&] {
            for (T *candidate :
                root->findChildren<T *>(name ? QString::fromLatin1(name) : QString()))
                if (candidate->isVisible())
                    found = candidate;
            return found != nullptr;
        });
        return found;
    }

    void click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }

    // A turn of the mouse wheel over the page, downwards for positive steps.
    static void wheel(QAbstractScrollArea *scroll, int steps)
    {
        QWidget *viewport = scroll->viewport();
        const QPoint at = viewport->rect().center();
        // One notch of a wheel is 120 units, and a negative value scrolls down, so one step sends
        // -120.
        QWheelEvent event(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps),
            Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(viewport, &event);
    }

    // Rates through the sheet: the track's right end (10) or removal with its confirmation.
    void rate(AnimeDetailScreen *screen, bool remove)
    {
        click(screen->ratingButton());
        UserRatingSheet *sheet = sheetChild<UserRatingSheet>();
        // A failed assertion here leaves this helper but not the calling test.
        ASSERT_TRUE(sheet);
        if (remove) {
            click(sheet->findChild<ZuvoContainedButton *>(QStringLiteral("ratingRemove")));
            click(sheetChild<ZuvoContainedButton>("confirmAccept"));
            return;
        }
        // Two pixels inside the right edge still hits the picker and yields the top score.
        QTest::mouseClick(sheet->picker(), Qt::LeftButton, {},
            QPoint(sheet->picker()->width() - 2, sheet->picker()->trackArea().center().y()));
        click(sheet->findChild<ZuvoContainedButton *>(QStringLiteral("ratingSubmit")));
    }

    // Looks at visibility, not existence, since a closed sheet may stay in the tree until it is
    // deleted. With no sheets at all the result is true.
    bool sheetsClosed() const
    {
        const QList<ZuvoBottomSheet *> sheets = root->findChildren<ZuvoBottomSheet *>();
        return std::none_of(sheets.begin(), sheets.end(),
            [](const ZuvoBottomSheet *sheet) { return sheet->isVisible(); });
    }

    int favoriteDeletes() const
    {
        int n = 0;
        for (const fake::FakeRequest &request : service.requests())
            n += request.method == "DELETE" && request.path.startsWith(u"/api/v1/favorites/");
        return n;
    }

    // Stays null unless a test opens the page through the routes; standalone() does not set it.
    AppRouter *router = nullptr;
    std::unique_ptr<QWidget> root;
    std::shared_ptr<CountingHaptic> haptic = std::make_shared<CountingHaptic>();
};

} // namespace zuvo::test
