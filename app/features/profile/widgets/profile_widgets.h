#pragma once
// Small pieces the profile screens and sheets share.
#include <QVariantAnimation>
#include <QWidget>

class QBoxLayout;

namespace zuvo {

// An indeterminate progress ring of a fixed diameter.
class ProfileProgressRing : public QWidget
{
    Q_OBJECT
public:
    ProfileProgressRing(int diameter, qreal stroke, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { m_diameter, m_diameter }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    int m_diameter;
    qreal m_stroke;
    QVariantAnimation m_spin;
};

// Replaces the inline error banner held by host with one for message; none when it is empty.
// Answers the new banner.
QWidget *replaceProfileBanner(QBoxLayout *host, QWidget *parent, const QString &message);

// "Verified" in green or "Unverified" in grey, as a pill beside a contact.
class ProfileVerifiedChip : public QWidget
{
    Q_OBJECT
public:
    explicit ProfileVerifiedChip(bool verified, QWidget *parent = nullptr);
    bool isVerified() const { return m_verified; }
    QString text() const;
    QColor color() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QFont chipFont() const;
    bool m_verified;
};

} // namespace zuvo
