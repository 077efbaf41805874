#pragma once
// A failure's text in the ticket screens' language.
#include "core/extension/extensions.h"
#include "core/network/zuvo_exception.h"
#include "share/tickets/data/model/ticket_model.h"

#include <QWidget>

namespace zuvo {

// A failure's text in the interface language.
inline QString ticketErrorText(const QWidget *context, const ZuvoException &error)
{
    return error.getLocalizations(StyledCVontext(context).languageCode());
}

} // namespace zuvo
