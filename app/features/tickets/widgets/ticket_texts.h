#pragma once
// The ticket screens' own texts: English, or Persian when the context's table is the Persian one.
#include "core/extension/extensions.h"
#include "core/network/zuvo_exception.h"
#include "features/tickets/data/model/ticket_model.h"

#include <QWidget>

namespace zuvo {

inline bool ticketUiIsPersian(const QWidget *context)
{
    return isPersianTexts(StyledCVontext(context).texts());
}

inline QString ticketText(const QWidget *context, const char *english, const char *persian)
{
    return QString::fromUtf8(ticketUiIsPersian(context) ? persian : english);
}

// A failure's text in the interface language.
inline QString ticketErrorText(const QWidget *context, const ZuvoException &error)
{
    return error.getLocalizations(StyledCVontext(context).languageCode());
}

} // namespace zuvo
