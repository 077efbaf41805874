#pragma once
#include "core/model/user_response_model.h"
#include "features/splash/bloc/splash_bloc.h"
#include "features/splash/splash_ticker.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QVariantAnimation;

namespace zuvo {

class HyperText;
class ProfileCompletionGate;
class ZuvoContainedButton;
class ZuvoText;

// What the splash asks before it leaves: the session and the profile-completion gate.
struct SplashServices
{
    std::function<QCoro::Task<bool>()> hasLogin;
    // Fetches the profile and copies its completion flag into the gate; none on failure.
    std::function<QCoro::Task<std::optional<UserModel>>()> syncProfileCompletion;
    std::shared_ptr<ProfileCompletionGate> gate;
    // The stored interface language ("fa" when nothing is stored).
    std::function<QString()> storedLanguage;

    // From the registry and the settings boxes (defined with the routes, which compose the
    // splash).
    static SplashServices fromRegistry();
};

// The 200 x 200 picture frame of the slideshow: fades and scales in, cross-fades pictures.
class SplashPictureFrame : public QWidget
{
    Q_OBJECT
public:
    explicit SplashPictureFrame(QWidget *parent = nullptr);
    void setPicture(const QString &assetPath);
    QString picture() const { return m_path; }
    // The entrance: 0 (hidden, scaled 0.92) to 1 (shown, full size).
    void setEntrance(qreal opacity, qreal scale);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Decodes the picture set last unless that was done.
    void decodePending();

    QString m_path;
    bool m_decodePending = false;
    QPixmap m_current;
    QPixmap m_previous;
    qreal m_fade = 1;
    qreal m_opacity = 0;
    qreal m_scale = 0.92;
    QPointer<QVariantAnimation> m_crossFade;
};

// The first screen: slideshow, title and the version check with its outcome.
class SplashScreen : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kCountdownStart = 3;
    static constexpr int kPictureCount = 6;

    SplashScreen(
        std::shared_ptr<SplashBloc> bloc, SplashServices services, QWidget *parent = nullptr);
    ~SplashScreen() override;

    SplashBloc *bloc() const { return m_bloc.get(); }
    int counter() const { return m_counter; }
    bool navigated() const { return m_navigated; }
    int pictureIndex() const { return m_pictureIndex; }
    QString image() const { return m_image; }
    bool isCountdownRunning() const { return m_countdown && m_countdown->isActive(); }
    // The shown parts of the state area; null while not shown.
    QWidget *progressIndicator() const;
    ZuvoText *errorMessage() const;
    ZuvoText *countdownLine() const;
    ZuvoContainedButton *tryAgainButton() const;

    void tryAgain();

signals:
    void imageChanged(const QString &assetPath);

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void sendCheck();
    void onState();
    void startCountdown();
    void countdownTick();
    void nextPicture();
    void rebuildStateArea();
    QCoro::Task<void> navigateAfterVersionCheck(SplashState state);

    std::shared_ptr<SplashBloc> m_bloc;
    SplashServices m_services;
    std::unique_ptr<SplashTicker> m_pictureTimer;
    std::unique_ptr<SplashTicker> m_countdown;
    int m_pictureIndex = 0;
    QString m_image;
    int m_counter = kCountdownStart;
    bool m_navigated = false;
    SplashPictureFrame *m_frame = nullptr;
    HyperText *m_title = nullptr;
    QWidget *m_stateArea = nullptr;
    QWidget *m_stateContent = nullptr;
    QVariantAnimation *m_enter = nullptr;
};

// "assets/images/splash_slider/s<index + 1>.jpg".
QString splashPicture(int index);

} // namespace zuvo
