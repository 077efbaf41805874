#include "features/splash/splash_screen.h"

#include "core/auth/profile_completion_gate.h"
#include "core/extension/extensions.h"
#include "core/utils/detach.h"
#include "core/widgets/after_first_paint.h"
#include "core/widgets/hyper_text.h"
#include "core/widgets/theme_follow.h"
#include "core/widgets/zuvo_assets.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_progress_spinner.h"
#include "core/widgets/zuvo_text.h"
#include "routers/app_router.h"
#include "routers/app_routers.h"
#include "share/app_update/app_update_args.h"
#include "style/app_fonts.h"

#include <QEvent>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace zuvo {

namespace {

constexpr int kFrameSize = 200;
constexpr int kShadowRoom = 40;

// A shadow of the frame's rounded shape: layered translucent outlines stand in for a Gaussian
// falloff. Layer i is the frame grown by i with its corner radius grown by i, which is exactly the
// points within distance i of the frame, so a pixel's cover follows from its distance to the frame
// alone: computed per pixel instead of painting dozens of antialiased layers. The falloff spans
// `blur` pixels and more, so the picture is made at half size, drawn doubled: a quarter of the
// work and memory on the first frame for no difference to the eye.
constexpr int kShadowScale = 2;

QImage blurredShadow(const QColor &color, int blur)
{
    const int pad = blur * 2;
    const int side = kFrameSize + 2 * pad;
    const int shown = side / kShadowScale;
    QImage image(shown, shown, QImage::Format_ARGB32_Premultiplied);
    const int steps = blur;
    // One layer's alpha in eight bits, as a painter would apply it.
    const qreal layer = qRound(color.alphaF() / qreal(steps + 1) * 255) / 255.0;
    std::vector<qreal> throughLayers(steps + 2);
    for (int n = 0; n <= steps + 1; ++n)
        throughLayers[n] = std::pow(1 - layer, n);
    const qreal straight = kFrameSize / 2.0 - 16;
    const qreal centre = side / 2.0;
    const int half = shown / 2;
    const auto pixelAt = [&](qreal qx, qreal qy) {
        const qreal ox = std::max(qx, 0.0);
        const qreal oy = std::max(qy, 0.0);
        const qreal distance = std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0) - 16;
        // Layers i >= distance + 0.5 cover the pixel whole, the next one inwards partly.
        const int whole = std::clamp(steps + 1 - int(std::ceil(distance + 0.5)), 0, steps + 1);
        const qreal part
            = whole <= steps ? std::clamp(steps - whole - distance + 0.5, 0.0, 1.0) : 0.0;
        const qreal alpha = 1 - throughLayers[whole] * (1 - layer * part);
        return qPremultiply(qRgba(color.red(), color.green(), color.blue(), qRound(alpha * 255)));
    };
    // A pixel's centre in the full-size shadow's coordinates.
    const auto at = [](int index) { return (index + 0.5) * kShadowScale; };
    // Only the corners need the distance per pixel: beside a straight edge (qx < 0) it is the
    // row's alone, or deep enough inside that every layer covers the pixel.
    int corner = 0;
    while (corner < half && centre - at(corner) - straight > 0)
        ++corner;
    for (int y = 0; y < half; ++y) {
        auto *top = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bottom = reinterpret_cast<QRgb *>(image.scanLine(shown - 1 - y));
        const qreal qy = centre - at(y) - straight;
        const auto put = [&](int x, QRgb pixel) {
            top[x] = top[shown - 1 - x] = bottom[x] = bottom[shown - 1 - x] = pixel;
        };
        for (int x = 0; x < corner; ++x)
            put(x, pixelAt(centre - at(x) - straight, qy));
        if (corner < half) {
            const QRgb edge = pixelAt(centre - at(corner) - straight, qy);
            for (int x = corner; x < half; ++x)
                put(x, edge);
        }
    }
    return image;
}

// The picture decoded at the size the frame shows it: the decoder scales while it reads, which
// costs a fraction of a full decode, and no frame of the animations scales it again.
QPixmap frameSizedPicture(const QString &path, const QSizeF &shown)
{
    QImageReader reader(path);
    const QSize full = reader.size();
    if (full.isValid() && !shown.isEmpty()) {
        const QSize wanted = QSizeF(full).scaled(shown, Qt::KeepAspectRatioByExpanding).toSize();
        if (wanted.width() < full.width())
            reader.setScaledSize(wanted);
    }
    return QPixmap::fromImage(reader.read());
}

} // namespace

QString splashPicture(int index)
{
    return QStringLiteral("assets/images/splash_slider/s") + QString::number(index + 1)
        + QStringLiteral(".jpg");
}

// ---------------------------------------------------------------------------------------------

SplashPictureFrame::SplashPictureFrame(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splashPictureFrame"));
    setFixedSize(sizeHint());
}

QSize SplashPictureFrame::sizeHint() const
{
    return QSize(kFrameSize + 2 * kShadowRoom, kFrameSize + 2 * kShadowRoom);
}

void SplashPictureFrame::setPicture(const QString &assetPath)
{
    if (assetPath == m_path)
        return;
    // The outgoing picture, if it was never drawn, for the cross-fade.
    decodePending();
    m_path = assetPath;
    m_previous = m_current;
    m_current = QPixmap();
    m_decodePending = true;
    if (m_crossFade)
        m_crossFade->stop();
    m_fade = m_previous.isNull() ? 1 : 0;
    if (m_fade < 1) {
        auto *fade = new QVariantAnimation(this);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(250);
        connect(fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            m_fade = v.toReal();
            update();
        });
        m_crossFade = fade;
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    update();
}

void SplashPictureFrame::decodePending()
{
    if (!std::exchange(m_decodePending, false))
        return;
    const qreal ratio = devicePixelRatioF();
    m_current = frameSizedPicture(
        resolveAssetPath(m_path), QSizeF(kFrameSize - 8, kFrameSize - 8) * ratio);
    m_current.setDevicePixelRatio(ratio);
}

void SplashPictureFrame::setEntrance(qreal opacity, qreal scale)
{
    m_opacity = opacity;
    m_scale = scale;
    update();
}

void SplashPictureFrame::paintEvent(QPaintEvent *)
{
    // Before the entrance nothing shows: the picture is decoded and the shadows are made when
    // the frame first does, not for the window's first frame.
    if (m_opacity <= 0)
        return;
    decodePending();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setOpacity(m_opacity);
    const QPointF centre = QRectF(rect()).center();
    p.translate(centre);
    p.scale(m_scale, m_scale);
    p.translate(-kFrameSize / 2.0, -kFrameSize / 2.0);

    const bool dark = StyledCVontext(this).isDarkMode();
    // A dark shadow below right and a light one above left lift the frame off the background.
    // Made on first use per theme: each takes dozens of antialiased fills.
    static QImage shadows[2][2];
    QImage &darkShadow = shadows[dark][0];
    QImage &lightShadow = shadows[dark][1];
    if (darkShadow.isNull()) {
        darkShadow = blurredShadow(QColor(0, 0, 0, dark ? 150 : 40), 16);
        lightShadow = blurredShadow(QColor(255, 255, 255, dark ? 14 : 200), 32);
    }
    const auto drawShadow = [&](QPointF origin, const QImage &shadow) {
        const QSizeF size = QSizeF(shadow.size()) * kShadowScale;
        p.drawImage(QRectF(origin, size), shadow, QRectF(shadow.rect()));
    };
    drawShadow(QPointF(6 - 32, 6 - 32), darkShadow);
    drawShadow(QPointF(-6 - 64, -6 - 64), lightShadow);

    QPainterPath frame;
    frame.addRoundedRect(QRectF(0, 0, kFrameSize, kFrameSize), 16, 16);
    p.fillPath(frame, dark ? QColor(0x1A, 0x1A, 0x1A) : QColor(Qt::white));

    const QRectF inner(4, 4, kFrameSize - 8, kFrameSize - 8);
    QPainterPath clip;
    clip.addRoundedRect(inner, 12, 12);
    p.setClipPath(clip);
    auto drawCover = [&](const QPixmap &pixmap, qreal opacity) {
        if (pixmap.isNull() || opacity <= 0)
            return;
        const QSizeF scaled
            = QSizeF(pixmap.size()).scaled(inner.size(), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            inner.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
        p.save();
        p.setOpacity(p.opacity() * opacity);
        // The entrance animation scales the frame: filtered, the picture keeps its detail.
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
        p.restore();
    };
    drawCover(m_previous, 1 - m_fade);
    drawCover(m_current, m_fade);
}

// ---------------------------------------------------------------------------------------------

SplashScreen::SplashScreen(
    std::shared_ptr<SplashBloc> bloc, SplashServices services, QWidget *parent)
    : QWidget(parent)
    , m_bloc(std::move(bloc))
    , m_services(std::move(services))
    , m_pictureTimer(splashTickerFactory()())
    , m_countdown(splashTickerFactory()())
{
    setObjectName(QStringLiteral("splashScreen"));
    setAutoFillBackground(false);
    // The portrait request of phones has no meaning for a desktop window.

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *column = new QWidget(this);
    // The column keeps its order whatever the interface language.
    column->setLayoutDirection(Qt::LeftToRight);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(32);
    outer->addStretch(1);
    outer->addWidget(column, 0, Qt::AlignHCenter);
    outer->addStretch(1);

    m_frame = new SplashPictureFrame(column);
    layout->addWidget(m_frame, 0, Qt::AlignHCenter);
    ZuvoTextStyle titleStyle { 24, 800, {} };
    m_title = new HyperText(
        QStringLiteral("Zuvo"), std::chrono::milliseconds(1000), titleStyle, column);
    QFont titleFont(drawnFamily(QStringLiteral("Gotham")));
    titleFont.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    m_title->setFont(titleFont);
    m_title->setObjectName(QStringLiteral("splashTitle"));
    layout->addWidget(m_title, 0, Qt::AlignHCenter);
    m_stateArea = new QWidget(column);
    auto *stateLayout = new QVBoxLayout(m_stateArea);
    stateLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_stateArea, 0, Qt::AlignHCenter);

    m_image = splashPicture(0);
    m_frame->setPicture(m_image);
    m_pictureTimer->start(std::chrono::milliseconds(300), [this] { nextPicture(); });

    m_enter = new QVariantAnimation(this);
    m_enter->setStartValue(0.0);
    m_enter->setEndValue(1.0);
    m_enter->setDuration(700);
    connect(m_enter, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        const qreal t = v.toReal();
        const qreal fade = QEasingCurve(QEasingCurve::OutCubic).valueForProgress(t);
        const qreal scale = 0.92 + 0.08 * QEasingCurve(QEasingCurve::OutBack).valueForProgress(t);
        m_frame->setEntrance(fade, scale);
    });
    // From the first frame on screen, so the viewer sees the whole entrance.
    runAfterFirstPaint(this, [this] { m_enter->start(); });

    connect(m_bloc.get(), &BlocBase::changed, this, [this] { onState(); });
    rebuildStateArea();
    // After the first frame on screen: the check's request readies the network and TLS
    // libraries, which would hold the first picture back.
    runAfterFirstPaint(this, [this] { sendCheck(); });
}

SplashScreen::~SplashScreen()
{
    m_pictureTimer->stop();
    m_countdown->stop();
}

void SplashScreen::sendCheck()
{
    const QString language
        = m_services.storedLanguage ? m_services.storedLanguage() : QStringLiteral("fa");
    m_bloc->add(SplashCheckVersionEvent { language.isEmpty() ? QStringLiteral("fa") : language });
}

void SplashScreen::tryAgain()
{
    m_countdown->stop();
    m_navigated = false;
    sendCheck();
}

void SplashScreen::nextPicture()
{
    m_pictureIndex = (m_pictureIndex + 1) % kPictureCount;
    m_image = splashPicture(m_pictureIndex);
    m_frame->setPicture(m_image);
    emit imageChanged(m_image);
}

void SplashScreen::onState()
{
    const SplashState state = m_bloc->state();
    detach(navigateAfterVersionCheck(state), "splash navigation");
    if (!state.loading && state.error)
        startCountdown();
    rebuildStateArea();
}

void SplashScreen::startCountdown()
{
    m_countdown->stop();
    m_counter = kCountdownStart;
    m_countdown->start(std::chrono::milliseconds(1000), [this] { countdownTick(); });
}

void SplashScreen::countdownTick()
{
    if (m_counter > 1) {
        --m_counter;
        rebuildStateArea();
        return;
    }
    m_countdown->stop();
    if (AppRouter *router = AppRouter::of(this))
        detach(router->pushNamed(QStringLiteral("downloadLocalAnime"), {},
                   { { QStringLiteral("offline"), QStringLiteral("true") } }),
            "offline library from the splash");
}

QCoro::Task<void> SplashScreen::navigateAfterVersionCheck(SplashState state)
{
    QPointer<SplashScreen> self(this);
    if (m_navigated || state.loading || state.error)
        co_return;
    m_navigated = true;
    if (state.forceUpdate) {
        // Named locals: GCC 12 destroys temporaries of a co_await expression twice.
        AppUpdateArgs args;
        args.version = state.forceVersion.value_or(QString());
        args.notes = state.stableNotes;
        std::any extra(std::move(args));
        const QString name = QString::fromLatin1("forceUpdate");
        if (AppRouter *router = AppRouter::of(this))
            co_await router->pushReplacementNamed(name, {}, {}, std::move(extra));
        co_return;
    }
    const std::function<QCoro::Task<bool>()> hasLogin = m_services.hasLogin;
    bool signedIn = false;
    if (hasLogin)
        signedIn = co_await hasLogin();
    if (!self)
        co_return;
    const std::shared_ptr<ProfileCompletionGate> gate = m_services.gate;
    if (signedIn) {
        const auto sync = m_services.syncProfileCompletion;
        std::optional<UserModel> user;
        if (sync)
            user = co_await sync();
        if (!self)
            co_return;
        const bool required = (user && user->requiresProfileCompletion)
            || (gate && gate->value() == std::optional<bool>(true));
        if (required) {
            std::any extra;
            if (user)
                extra = *user;
            const QString path = AppRouters::profileCompletionRouter().path;
            if (AppRouter *router = AppRouter::of(this))
                co_await router->go(path, std::move(extra));
            co_return;
        }
    } else if (gate) {
        gate->clear();
    }
    if (!self)
        co_return;
    std::any extra;
    if (state.flexibleUpdate) {
        AppUpdateArgs args;
        args.version = state.flexibleVersion.value_or(QString());
        args.notes = state.latestNotes;
        extra = std::move(args);
    }
    const QString name = QString::fromLatin1("mainWrapper");
    if (AppRouter *router = AppRouter::of(this))
        co_await router->pushReplacementNamed(name, {}, {}, std::move(extra));
}

QWidget *SplashScreen::progressIndicator() const
{
    return m_stateContent && m_stateContent->objectName() == QLatin1String("progressIndicator")
        ? m_stateContent
        : nullptr;
}

ZuvoText *SplashScreen::errorMessage() const
{
    return m_stateContent ? m_stateContent->findChild<ZuvoText *>(QStringLiteral("splashError"))
                          : nullptr;
}

ZuvoText *SplashScreen::countdownLine() const
{
    return m_stateContent ? m_stateContent->findChild<ZuvoText *>(QStringLiteral("splashCountdown"))
                          : nullptr;
}

ZuvoContainedButton *SplashScreen::tryAgainButton() const
{
    return m_stateContent ? m_stateContent->findChild<ZuvoContainedButton *>() : nullptr;
}

void SplashScreen::rebuildStateArea()
{
    if (m_stateContent) {
        m_stateContent->hide();
        m_stateContent->deleteLater();
        m_stateContent = nullptr;
    }
    const SplashState &state = m_bloc->state();
    if (state.loading) {
        m_stateContent = new ZuvoProgressSpinner(m_stateArea);
        m_stateContent->setObjectName(QStringLiteral("progressIndicator"));
    } else if (state.error) {
        const StyledCVontext ctx(this);
        auto *box = new QWidget(m_stateArea);
        auto *column = new QVBoxLayout(box);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(16);
        column->setSizeConstraint(QLayout::SetMinimumSize);
        const QString message
            = ctx.languageCode() == QLatin1String("en") ? state.error->error : state.error->errorFa;
        auto *error = new ZuvoText(
            message, [](const StyledCVontext &c) { return c.textStyle().caption(); },
            [](const StyledCVontext &c) { return c.colors().onBackground(); }, box);
        error->setObjectName(QStringLiteral("splashError"));
        error->setTextFormat(Qt::PlainText);
        error->setWordWrap(true);
        error->setAlignment(Qt::AlignCenter);
        column->addWidget(error);
        auto *countdown = new ZuvoText(
            ctx.texts().offlineCountdown(QString::number(m_counter)),
            [](const StyledCVontext &c) {
                ZuvoTextStyle s = c.textStyle().label();
                s.weight = 700;
                return s;
            },
            [](const StyledCVontext &c) { return c.colors().textSecondary(); }, box);
        countdown->setObjectName(QStringLiteral("splashCountdown"));
        countdown->setAlignment(Qt::AlignCenter);
        column->addWidget(countdown);
        ZuvoContainedButtonConfig config;
        config.text = ctx.texts().tryAgain();
        config.type = ZuvoContainedType::Default;
        config.size = ZuvoContainedSize::medium;
        QPointer<SplashScreen> self(this);
        config.onPressed = [self] {
            if (self)
                self->tryAgain();
        };
        column->addWidget(new ZuvoContainedButton(config, box), 0, Qt::AlignHCenter);
        m_stateContent = box;
    }
    if (m_stateContent) {
        m_stateArea->layout()->addWidget(m_stateContent);
        m_stateArea->layout()->setAlignment(m_stateContent, Qt::AlignHCenter);
        m_stateContent->show();
    }
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(
        rect(), StyledCVontext(this).isDarkMode() ? QColor(0x0A, 0x0A, 0x0F) : QColor(Qt::white));
}

void SplashScreen::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange || event->type() == QEvent::PaletteChange)
        rebuildStateArea();
}

} // namespace zuvo
