#pragma once
// The ticket screens' language: whether the context's table is the Persian one, and a failure's
// text in it.
#include "core/extension/extensions.h"
#include "core/network/zuvo_exception.h"
#include "share/tickets/data/model/ticket_model.h"

#include <QWidget>

namespace zuvo {

inline bool ticketUiIsPersian(const QWidget *context)
{
    return isPersianTexts(StyledCVontext(context).texts());
}

// A failure's text in the interface language.
inline QString ticketErrorText(const QWidget *context, const ZuvoException &error)
{
    return error.getLocalizations(StyledCVontext(context).languageCode());
}

} // namespace zuvo
