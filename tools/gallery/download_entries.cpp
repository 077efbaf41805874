// Gallery sheets of the in-app download dialog.
#include "core/db/hive_boxes.h"
#include "gallery.h"
#include "share/download_manager/widgets/download_modal.h"

#include <QHBoxLayout>

namespace zuvo::gallery {

namespace {

// A links holder whose state is settled in the constructor. Requests do nothing, so the dialog
// stays in the state its entry chose.
class StillLinks : public DownloadLinksHolder
{
public:
    explicit StillLinks(DownloadLinksState::Kind kind, bool withLinks = true)
    {
        state.kind = kind;
        // Without links the kind can still be loaded, which gives the sheet where loading ended
        // with no address at all.
        if (withLinks) {
            state.links.video1080p = QStringLiteral("https://m1.example/e/1080.mp4");
            state.links.video720p = QStringLiteral("https://m1.example/e/720.mp4");
            state.links.video480p = QStringLiteral("https://m1.example/e/480.mp4");
        }
    }
    DownloadLinksState linksState() const override { return state; }
    void requestLinks(QString) override { }
    DownloadLinksState state;
};

PlayerServerModel galleryServer(
    const char *id, qint64 order, const char *label, bool halfPrice, bool vip)
{
    // The label is read as UTF-8, so it may hold any script, while the id has to stay within
    // Latin-1.
    PlayerServerModel s;
    s.id = QString::fromLatin1(id);
    s.order = order;
    s.label = QString::fromUtf8(label);
    s.isHalfPrice = halfPrice;
    s.isAvailable = true;
    s.isSelectable = true;
    s.vipOnly = vip;
    return s;
}

// The 1080p size arrives, the 720p probe fails, the 480p one is still under way.
QCoro::Task<qint64> gallerySize(QString link)
{
    if (link.contains(QLatin1String("720")))
        throw std::runtime_error("no size");
    if (link.contains(QLatin1String("480"))) {
        co_await untilTheEntryEnds();
        throw std::runtime_error("no size");
    }
    // 700 * 1024 * 1024 bytes, so the one size that arrives is exactly 700 MiB.
    co_return 734003200;
}

QWidget *modalPage(DownloadLinksHolder *holder)
{
    try {
        // The flag is written before the dialog is built. A box that throws is passed over, and
        // the sheet is still made.
        HiveBoxes::premiumStatus().put(BoxKey(0u), false);
    } catch (...) { }
    auto *page = new QWidget;
    auto *layout = new QHBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    DownloadModal::Config config;
    config.holder = holder;
    // One server at half price, one with neither mark and one for VIP only, so each kind of row is
    // seen once.
    config.lastServers
        = { galleryServer("m1", 1, "", true, false), galleryServer("m2", 2, "Tehran", false, false),
              galleryServer("m4", 4, "Premium", false, true) };
    config.probeSize = gallerySize;
    config.jsonPlayer = QStringLiteral("https://m1.example/list.json");
    config.title = QStringLiteral("Sky Lanterns of the Northern Coast — Episode 1071");
    layout->addWidget(new DownloadModal(config, page));
    return page;
}

template <typename Holder> Holder *kept(Holder *holder)
{
    // The sheets read them for the whole run.
    static QList<std::shared_ptr<QObject>> holders;
    // The list takes ownership of the raw pointer, so a holder may be passed in only once: a
    // second pass would delete it twice. Each Holder type gets a list of its own.
    holders.append(std::shared_ptr<QObject>(holder));
    return holder;
}

} // namespace

void appendDownloadEntries(std::vector<Entry> &entries)
{
    // The holder is made inside the lambda, so every build of the page gets a fresh one.
    entries.push_back({ QStringLiteral("download_dialog"),
        [] { return modalPage(kept(new StillLinks(DownloadLinksState::Kind::loaded))); },
        { 460, 480 } });
    entries.push_back({ QStringLiteral("download_dialog_failed"),
        [] { return modalPage(kept(new StillLinks(DownloadLinksState::Kind::failure))); },
        { 460, 200 } });
    entries.push_back({ QStringLiteral("download_dialog_empty"),
        [] { return modalPage(kept(new StillLinks(DownloadLinksState::Kind::loaded, false))); },
        { 460, 200 } });
}

} // namespace zuvo::gallery
