#pragma once
// The detail page's rating controls and its sheets: rating, the two removal confirmations and
// the share options.
#include <QCoroTask>
#include <QMetaType>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

namespace zuvo {

class ISelectionHaptic;
class IShare;
class ZuvoBottomSheet;
class ZuvoText;

struct UserRatingModalResult
{
    std::optional<double> score;
    bool remove = false;
};

// The score from 1 to 10, always laid out left to right.
class DragToRatePicker : public QWidget
{
    Q_OBJECT
public:
    DragToRatePicker(double value, std::function<void(double)> onChanged,
        std::shared_ptr<ISelectionHaptic> haptic, QWidget *parent = nullptr);
    void setValue(double value);
    int displayValue() const;
    // The touch area where the pointer picks a score.
    QRect trackArea() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void pick(qreal x);
    double m_value;
    std::function<void(double)> m_onChanged;
    std::shared_ptr<ISelectionHaptic> m_haptic;
};

class UserRatingSheet : public QWidget
{
    Q_OBJECT
public:
    UserRatingSheet(double initialScore, bool hasRating, ZuvoBottomSheet *sheet,
        std::shared_ptr<ISelectionHaptic> haptic, QWidget *context);
    int score() const { return m_score; }
    DragToRatePicker *picker() const { return m_picker; }

private:
    int m_score;
    ZuvoText *m_scoreText;
    DragToRatePicker *m_picker;
};

class AnimeDetailRatingButton : public QWidget
{
    Q_OBJECT
public:
    AnimeDetailRatingButton(QWidget *parent = nullptr);
    void setState(bool loading, std::optional<double> userRating);
    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    bool isLoading() const { return m_loading; }
    QString labelText() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_loading = false;
    std::optional<double> m_userRating;
    std::function<void()> m_onTap;
};

// The sheet's answer, or nothing when it was dismissed.
QCoro::Task<std::optional<UserRatingModalResult>> showUserRatingModal(QWidget *context,
    bool hasRating, std::optional<double> userRating,
    std::shared_ptr<ISelectionHaptic> haptic = nullptr);
// True to remove, false for Cancel, nothing when dismissed.
QCoro::Task<std::optional<bool>> showRemoveRatingConfirmModal(QWidget *context);
QCoro::Task<std::optional<bool>> showRemoveFavoriteConfirmModal(QWidget *context);
// Opens the share options for the link and returns at once.
void showShareOptions(QWidget *context, const QString &link, std::shared_ptr<IShare> share);

} // namespace zuvo

Q_DECLARE_METATYPE(zuvo::UserRatingModalResult)
