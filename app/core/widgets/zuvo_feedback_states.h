#pragma once
// What a screen shows instead of, or beside, its content: a full-area failure view, an empty
// view and a one-line inline error notice.
#include <QScrollArea>
#include <QWidget>
#include <functional>

namespace zuvo {

class ZuvoContainedButton;
class ZuvoSvg;
class ZuvoText;

struct ZuvoErrorStateConfig
{
    // The failure's text for a language code (the application error's localisations); none
    // shows the fixed message.
    std::function<QString(const QString &languageCode)> error;
    std::function<void()> onRetry;
    bool showBack = false;
};

class ZuvoErrorState : public QScrollArea
{
    Q_OBJECT
public:
    explicit ZuvoErrorState(ZuvoErrorStateConfig config, QWidget *parent = nullptr);

    QString messageText() const;
    ZuvoContainedButton *retryButton() const { return m_retry; }
    ZuvoContainedButton *backButton() const { return m_back; }
    QWidget *column() const { return m_column; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void goBack();
    void refreshTexts();
    void fitColumn();

    ZuvoErrorStateConfig m_config;
    QWidget *m_column = nullptr;
    ZuvoText *m_title = nullptr;
    ZuvoText *m_subtitle = nullptr;
    ZuvoText *m_message = nullptr;
    ZuvoContainedButton *m_retry = nullptr;
    ZuvoContainedButton *m_back = nullptr;
};

class ZuvoEmptyState : public QWidget
{
    Q_OBJECT
public:
    ZuvoEmptyState(const QString &headline, const QString &message, QWidget *parent = nullptr);
};

class ZuvoInlineErrorBanner : public QWidget
{
    Q_OBJECT
public:
    explicit ZuvoInlineErrorBanner(const QString &message, QWidget *parent = nullptr);
    ZuvoSvg *icon() const { return m_danger; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void retint();
    ZuvoSvg *m_danger = nullptr;
};

} // namespace zuvo
