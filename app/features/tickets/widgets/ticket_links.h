#pragma once
// Which addresses a ticket's messages may open or fetch: what a message names comes
// from outside, so only the web and mail schemes leave the program.
#include <QString>

class QWidget;

namespace zuvo {

// Only these reach the system's browser: http, https and mailto. Anything else (file,
// javascript, an app's own scheme) is logged and dropped, and the user told over `context`.
bool isOpenableLink(const QString &url);
void openTicketLink(const QString &url, QWidget *context);
// Pictures are fetched only over http or https.
bool isFetchableImageUrl(const QString &url);

} // namespace zuvo
