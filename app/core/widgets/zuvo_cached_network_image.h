#pragma once
// Every remote picture of the client. The same files are published on several mirror hosts
// under one path, so the control ignores the address's host, asks its own mirror hosts one
// after another until one delivers, and keys the disk cache by the path alone. Decoding runs off
// the UI thread at the decode width; decoded pictures are shared through a small memory cache.
#include <QCoroTask>
#include <QImage>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QWidget>
#include <chrono>
#include <functional>
#include <optional>

class QVariantAnimation;
class QGraphicsOpacityEffect;

namespace zuvo {

enum class ZuvoBoxFit { fill, contain, cover };
enum class ZuvoFilterQuality { none, low, medium, high };

// How the picture's box is cut: square, with rounded corners (all four, or the two of one side)
// or to a circle. The edge is antialiased at every device-pixel ratio, the placeholder's too.
struct ZuvoImageShape
{
    enum class Kind { rectangle, rounded, roundedTop, roundedLeft, roundedRight, circle };
    Kind kind = Kind::rectangle;
    qreal radius = 0;

    static ZuvoImageShape rounded(qreal radius) { return { Kind::rounded, radius }; }
    static ZuvoImageShape roundedTop(qreal radius) { return { Kind::roundedTop, radius }; }
    // A picture at one end of a rounded card: the card's two corners on that side.
    static ZuvoImageShape roundedLeft(qreal radius) { return { Kind::roundedLeft, radius }; }
    static ZuvoImageShape roundedRight(qreal radius) { return { Kind::roundedRight, radius }; }
    static ZuvoImageShape circle() { return { Kind::circle, 0 }; }
    bool cutsCorners() const { return kind != Kind::rectangle; }
    QPainterPath path(const QRectF &box) const;
    bool operator==(const ZuvoImageShape &) const = default;
};

struct ZuvoCachedNetworkImageConfig
{
    QString imageUrl;
    ZuvoBoxFit fit = ZuvoBoxFit::cover;
    std::optional<qreal> width;
    std::optional<int> decodeWidth;
    ZuvoFilterQuality filterQuality = ZuvoFilterQuality::low;
    ZuvoImageShape shape;
    // Built whenever the control shows a placeholder / its error view; none: the defaults.
    std::function<QWidget *()> placeholder;
    std::function<QWidget *()> errorView;
    std::chrono::milliseconds fadeInDuration { 500 };
    std::chrono::milliseconds fadeOutDuration { 1000 };
};

// Pixel width for a logical size on the display of context: rounded half away from zero,
// clamped to 1..4096.
int cachePxFor(qreal logicalSize, qreal devicePixelRatio);
int cachePx(const QWidget *context, qreal logicalSize);

struct DisplayDecodeSize
{
    std::optional<int> height;
    int width = 1;
};
DisplayDecodeSize displayDecodeSize(const QWidget *context, qreal logicalWidth);

class ZuvoCachedNetworkImage : public QWidget
{
    Q_OBJECT
public:
    enum class Phase { idle, loading, loaded, failed };
    // What a frame is made for: the control's box in device pixels, its ratio, fit and shape.
    struct FrameRequest
    {
        bool operator==(const FrameRequest &) const = default;
        QSize pixels;
        qreal ratio = 1;
        ZuvoBoxFit fit = ZuvoBoxFit::cover;
        ZuvoImageShape shape;
        bool smooth = true;
    };

    explicit ZuvoCachedNetworkImage(ZuvoCachedNetworkImageConfig config, QWidget *parent = nullptr);
    ~ZuvoCachedNetworkImage() override;

    // The control's four mirror hosts: mirrors 1, 2, 4 and 5 of the service, in this order.
    static QStringList defaultHosts();

    const ZuvoCachedNetworkImageConfig &config() const { return m_config; }
    // A rebuild by the owner: a new address starts over at the first mirror; the same address
    // keeps the current mirror and counters.
    void setConfig(ZuvoCachedNetworkImageConfig config);
    void setImageUrl(const QString &imageUrl);
    // Starts loading before the control is first shown (it otherwise waits for that), so that a
    // picture about to be shown is in by then.
    void preload();

    QString cacheKey() const;
    QUrl currentUrl() const;
    QString viewKey() const;
    int hostIndex() const { return m_hostIndex; }
    int missingFileRetries() const { return m_missingFileRetries; }
    Phase phase() const { return m_phase; }
    int loadAttempts() const { return m_loadAttempts; }
    bool isShowingPlaceholder() const;
    bool isShowingError() const { return m_errorView != nullptr; }
    const QImage &image() const { return m_image; }
    // The picture as last painted: fitted to the box and cut to the shape, in device pixels.
    const QPixmap &frame() const { return m_frame; }

    QSize sizeHint() const override;

    // Decoded pictures kept in memory (tests start from an empty one).
    static void clearMemoryCache();

signals:
    void phaseChanged(zuvo::ZuvoCachedNetworkImage::Phase phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    struct LoadFailure
    {
        bool missingFile = false;
        QString message;
    };

    void resetForAddress();
    void startLoad();
    QCoro::Task<void> load(int generation);
    void onLoadFailed(const LoadFailure &failure);
    void switchHost();
    QCoro::Task<void> repairCache();
    void showImage(QImage image, bool animate);
    void showPlaceholder();
    void showErrorView();
    void clearChildren();
    void setPhase(Phase phase);
    void prepareFrame();
    void takeFrame(QImage frame, const FrameRequest &madeFor);

    ZuvoCachedNetworkImageConfig m_config;
    QStringList m_hosts;
    int m_hostIndex = 0;
    int m_missingFileRetries = 0;
    bool m_evictInFlight = false;
    QUrl m_originalUri;
    bool m_started = false;
    int m_generation = 0;
    int m_loadAttempts = 0;
    Phase m_phase = Phase::idle;
    QImage m_image;
    // Made once per picture and request: each paint is then one plain copy.
    QPixmap m_frame;
    qint64 m_frameSource = 0;
    FrameRequest m_frameMadeFor;
    qreal m_imageOpacity = 1;
    QPointer<QWidget> m_placeholder;
    QGraphicsOpacityEffect *m_placeholderEffect = nullptr;
    QPointer<QWidget> m_errorView;
    QPointer<QVariantAnimation> m_fade;
};

// Makes the user avatar load its picture through the cached network image.
void installCachedImageFactories();

} // namespace zuvo
