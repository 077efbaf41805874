#pragma once
// The pieces of a ticket conversation, each in its own file: the link rule, message bubbles
// with their Markdown text and attachments, the header and the full-screen image viewer.
#include "features/tickets/widgets/ticket_attachment_views.h"
#include "features/tickets/widgets/ticket_detail_app_bar.h"
#include "features/tickets/widgets/ticket_image_viewer.h"
#include "features/tickets/widgets/ticket_links.h"
#include "features/tickets/widgets/ticket_markdown_view.h"
#include "features/tickets/widgets/ticket_message_bubble.h"
