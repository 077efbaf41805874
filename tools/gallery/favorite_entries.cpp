// Sheets of the favourites tab, fed by in-memory answers.
#include "core/session/auth_manager.h"
#include "features/favorites/favorites_screen.h"
#include "gallery.h"
#include "share/favorites/bloc/favorite_bloc.h"
#include "share/favorites/data/repository/favorite_repository.h"

namespace zuvo::gallery {

// Declared by hand here and in home_entries.cpp, so a change of its parameters has to be made in
// both or linking fails. It must stay outside the unnamed namespace, which would make it a
// different function.
AnimeModel galleryAnime(int i, bool releasing);

namespace {

// A session that only answers whether someone is signed in.
class SampleSession : public IAuthManager
{
public:
    explicit SampleSession(bool signedIn)
        : m_signedIn(signedIn)
    {
        // Gives observers of the notifier the same answer as hasLogin(), before anything can
        // connect to it.
        m_notifier.setValue(signedIn);
    }
    QCoro::Task<bool> hasLogin() override { co_return m_signedIn; }
    QCoro::Task<std::optional<LoginModel>> getUserAuth() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getAccessToken() override { co_return std::nullopt; }
    QCoro::Task<std::optional<QString>> getRefreshToken() override { co_return std::nullopt; }
    QCoro::Task<void> saveAuth(LoginModel) override { co_return; }
    QCoro::Task<bool> logout() override { co_return true; }
    LoginNotifier *loginNotifier() override { return &m_notifier; }

private:
    bool m_signedIn;
    LoginNotifier m_notifier;
};

// Answers the first and the next page alike, with the nine cards or with the error, whatever
// arguments come in.
class SampleFavoriteRepository : public IFavoriteRepository
{
public:
    explicit SampleFavoriteRepository(bool fails)
        : m_fails(fails)
    { }
    QCoro::Task<DataState<PaginationModel<FavoriteModel>>> favoritesInitial(QString) override
    {
        return page(m_fails);
    }
    QCoro::Task<DataState<PaginationModel<FavoriteModel>>> favoritesNext(QString) override
    {
        return page(m_fails);
    }
    bool isFetching() const override { return false; }
    void cancelFetch() override { }

private:
    // Static, with the flag passed by value, so the running task doesn't need the repository.
    static QCoro::Task<DataState<PaginationModel<FavoriteModel>>> page(bool fails)
    {
        if (fails)
            co_return DataState<PaginationModel<FavoriteModel>>::failure(
                ZuvoException(QStringLiteral("Favorites unavailable."),
                    QStringLiteral("منتخب‌ها در دسترس نیست.")));
        PaginationModel<FavoriteModel> out;
        for (int i = 0; i < 9; ++i) {
            FavoriteModel entry;
            entry.id = 500 + i;
            // Entries 0, 3 and 6 are marked as releasing, so both kinds of card appear. The anime
            // numbers run from 40 to 48 and the favourite ids from 500 to 508.
            entry.anime = galleryAnime(40 + i, i % 3 == 0);
            // The gallery's loopback server answers every "/ok/" picture.
            entry.anime.urlCover = QStringLiteral("https://m1.zuvo.example/ok/fav-%1.png").arg(i);
            out.items << entry;
        }
        // Marks the nine entries as the whole list, as favoritesNext() would only return the same
        // ones again.
        out.paginationInfo.hasNextPage = false;
        co_return DataState<PaginationModel<FavoriteModel>>::success(out);
    }

    bool m_fails;
};

// One session goes to both the bloc and the screen, so they can't disagree about the sign-in. The
// screen has no parent and belongs to the caller.
QWidget *favorites(bool signedIn, bool fails)
{
    auto session = std::make_shared<SampleSession>(signedIn);
    // The holder and the session live as long as the sheet.
    auto bloc = std::make_shared<FavoriteBloc>(
        std::make_shared<SampleFavoriteRepository>(fails), session);
    return new FavoritesScreen(bloc, session);
}

} // namespace

// The signed-out entry gets a repository that would answer with cards, so the session alone sets
// it apart from the loaded one. Only the loaded entry has covers to wait for.
std::vector<Entry> favoriteEntries()
{
    return {
        { QStringLiteral("favorites_signed_out"), [] { return favorites(false, false); },
            { 900, 600 } },
        { QStringLiteral("favorites_loaded"), [] { return favorites(true, false); }, { 1100, 900 },
            waitForCovers },
        { QStringLiteral("favorites_failed"), [] { return favorites(true, true); }, { 900, 700 } },
    };
}

} // namespace zuvo::gallery
