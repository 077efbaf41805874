#pragma once
// Small pieces the profile screens and sheets share.
#include <QWidget>

class QBoxLayout;

namespace zuvo {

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
