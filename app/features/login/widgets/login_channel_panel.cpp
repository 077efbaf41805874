/*
 * Lays out the choice of where a sign-in code goes and keeps it in step with the bloc. render()
 * takes a LoginState and rebuilds the buttons when the offered channels change, while texts and
 * enabled state are set on each call. Clicks alter nothing here: they add events to the LoginBloc.
 */
#include "features/login/widgets/login_channel_panel.h"

#include "core/extension/extensions.h"
#include "core/widgets/zuvo_contained_button.h"
#include "core/widgets/zuvo_text.h"
#include "features/login/widgets/login_rules.h"
#include "share/account/widgets/login_widgets.h"

#include <QVBoxLayout>

namespace zuvo {

LoginChannelPanel::LoginChannelPanel(LoginBloc *bloc, QWidget *parent)
    : QWidget(parent)
    , m_bloc(bloc)
{
    auto *column = loginPageColumn(this, QStringLiteral("channelPanel"), 12);
    m_title = makePlainText(this, LoginTextRole::title);
    m_title->setAlignment(Qt::AlignCenter);
    column->addWidget(m_title);
    m_list = new QVBoxLayout;
    m_list->setSpacing(8);
    column->addLayout(m_list);
    m_back = makeLinkButton(this);
    connect(
        m_back, &QPushButton::clicked, this, [this] { m_bloc->add(ClearOtpChallengeEvent {}); });
    column->addWidget(m_back, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void LoginChannelPanel::render(const LoginState &s, bool persian)
{
    m_title->setText(AppLocalizations::forPersian(persian).loginChooseCodeChannel());
    // Buttons are kept while the options stay the same, so a change such as busy does not recreate
    // them. Deleting a button also takes it out of m_list.
    if (m_shown != s.channelOptions || m_buttons.size() != s.channelOptions.size()) {
        qDeleteAll(m_buttons);
        m_buttons.clear();
        m_shown = s.channelOptions;
        for (const OtpChannelOption &option : s.channelOptions) {
            auto *button = new ZuvoContainedButton(
                loginWideButton(false, true,
                    [this, option] {
                        // Reads the state at the time of the click, since the one render() was
                        // given may be outdated. The identifier is optional and must be present
                        // before it is dereferenced below.
                        const LoginState &now = m_bloc->state();
                        if (now.isBusy() || !now.channelChoiceIdentifier)
                            return;
                        m_bloc->add(LoginOtpChannelChoiceEvent { *now.channelChoiceIdentifier,
                            option.channel, now.channelChoiceRegion.value_or(QString()) });
                    }),
                this);
            m_list->addWidget(button);
            m_buttons << button;
        }
    }
    for (int i = 0; i < m_buttons.size(); ++i) {
        const OtpChannelOption &option = m_shown[i];
        setLoginButton(static_cast<ZuvoContainedButton *>(m_buttons[i]),
            option.channel + QStringLiteral(": ") + option.masked,
            s.isBusy() ? ZuvoContainedStatus::disable : ZuvoContainedStatus::Default);
    }
    // Channel and masked target are passed as none because no code has a destination yet, so the
    // wording follows the identifier, then the previous mode.
    m_back->setText(
        editContactLabel(s.previousUiMode, std::nullopt, std::nullopt, s.channelChoiceIdentifier)
            .text(persian));
    m_back->setEnabled(!s.isBusy());
}

} // namespace zuvo
