#pragma once
// The sheet in which the signed-in viewer changes the profile picture: one of the service's
// default avatars or an image file from the file-open dialog. It sends ProfileBloc events and
// closes once the chosen action and the reload after it have succeeded.
#include "share/account/bloc/profile_bloc.h"

#include <QCoroTask>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QGridLayout;
class QBoxLayout;

namespace zuvo {

class IFilePicker;
class ZuvoContainedButton;
class ZuvoText;

// One default avatar in its ring; pink and thicker when it is the user's.
class DefaultAvatarTile : public QWidget
{
    Q_OBJECT
public:
    DefaultAvatarTile(DefaultAvatarModel avatar, bool selected, bool enabled,
        std::function<void(const QString &slug)> choose, QWidget *parent = nullptr);
    const DefaultAvatarModel &avatar() const { return m_avatar; }
    bool isSelected() const { return m_selected; }
    bool isChoosable() const { return m_enabled; }
    void tap();
    QSize sizeHint() const override { return { 72, 72 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(class QMouseEvent *event) override;
    void resizeEvent(class QResizeEvent *event) override;

private:
    DefaultAvatarModel m_avatar;
    bool m_selected;
    bool m_enabled;
    std::function<void(const QString &)> m_choose;
    QWidget *m_picture;
};

class AvatarPickerSheetBody : public QWidget
{
    Q_OBJECT
public:
    using PickerLookup = std::function<IFilePicker *()>;

    // close leaves the sheet; picker answers the file dialog (none: the registry's).
    AvatarPickerSheetBody(std::shared_ptr<ProfileBloc> bloc, PickerLookup picker,
        std::function<void()> close, QWidget *parent = nullptr);

    ZuvoContainedButton *galleryButton() const { return m_gallery; }
    QList<DefaultAvatarTile *> tiles() const;
    // The avatars area's error line; empty when none.
    QString avatarsErrorText() const;

    void pickFromGallery();

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    static QCoro::Task<void> runPick(QPointer<AvatarPickerSheetBody> self);
    void onBlocChanged();
    bool persian() const;
    void render();

    std::shared_ptr<ProfileBloc> m_bloc;
    PickerLookup m_picker;
    std::function<void()> m_close;
    bool m_sawActionLoading = false;
    bool m_lastActionLoading = false;
    std::optional<ZuvoException> m_lastActionError;
    bool m_closed = false;

    ZuvoText *m_title;
    ZuvoContainedButton *m_gallery;
    ZuvoText *m_section;
    QBoxLayout *m_area;
    QWidget *m_areaContent = nullptr;
    QString m_areaKey;
};

// Opens the sheet over the context's page; asks for the default avatars again first.
QCoro::Task<void> showAvatarPickerSheet(QWidget *context, std::shared_ptr<ProfileBloc> bloc);

} // namespace zuvo
