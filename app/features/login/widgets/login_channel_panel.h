#pragma once
// The sign-in tab's choice of where the one-time code goes (SMS or e-mail), shown when the
// service offers more than one way: one button per offered channel and a link back to the form.
#include "features/login/bloc/login_bloc.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;

namespace zuvo {

class ZuvoText;

class LoginChannelPanel : public QWidget
{
    Q_OBJECT
public:
    explicit LoginChannelPanel(LoginBloc *bloc, QWidget *parent = nullptr);

    QList<QWidget *> channelButtons() const { return m_buttons; }
    QPushButton *backButton() const { return m_back; }

    void render(const LoginState &state, bool persian);

private:
    LoginBloc *m_bloc;
    ZuvoText *m_title;
    QVBoxLayout *m_list;
    QList<QWidget *> m_buttons;
    QList<OtpChannelOption> m_shown;
    QPushButton *m_back;
};

} // namespace zuvo
