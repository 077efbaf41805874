#pragma once
// The fixed entries of the support tickets and the support hub.
// Each table defines their texts in l10n/<language>/tickets.cpp.

// clang-format off
#define ZUVO_L10N_TICKETS_ENTRIES(X)      \
    X(ticketCreateTicket)                 \
    X(ticketSelectCategoryOptional)       \
    X(ticketSubject)                      \
    X(ticketMessage)                      \
    X(ticketSubmitTicket)                 \
    X(ticketSubjectIsRequired)            \
    X(ticketSubjectTooLong)               \
    X(ticketMessageOrAttachmentRequired)  \
    X(ticketMyTickets)                    \
    X(ticketNoTicketsYet)                 \
    X(ticketEmptyListHint)                \
    X(ticketNoMessagesYet)                \
    X(ticketCloseTicket)                  \
    X(ticketCloseConfirmMessage)          \
    X(ticketRateTicket)                   \
    X(ticketRateExperience)               \
    X(ticketCommentOptional)              \
    X(submitRating)                       \
    X(ticketAttachFile)                   \
    X(ticketAttachmentLimit)              \
    X(ticketImagesAndPDF)                 \
    X(support)                            \
    X(supportNoAnswerFound)               \
    X(supportIntro)                       \
    X(supportSearchQuestions)             \
    X(supportNoQuestionsForLanguage)      \
    X(supportNoMatchingQuestions)         \
    X(supportTicketsLoadFailed)           \
    X(supportPremiumSupport)              \
    X(supportPremiumOnlyMessage)          \
    X(buySubscription)                    \
    X(ticketUnsupportedFileType)          \
    X(ticketFileTooLarge)                 \
    X(ticketDailyImageLimit)              \
    X(ticketIsClosed)                     \
    X(ticketAlreadyClosed)                \
    X(ticketNotClosedYet)                 \
    X(ticketAlreadyRated)                 \
    X(ticketCategoryRequestAnime)         \
    X(ticketCategoryRequestDonghua)       \
    X(ticketCategoryBug)                  \
    X(ticketCategoryPlaybackIssue)        \
    X(ticketCategorySubtitleIssue)        \
    X(ticketCategoryAccountIssue)         \
    X(ticketCategoryOther)                \
    X(ticketStatusOpen)                   \
    X(ticketStatusClosed)                 \
    X(ticketStatusAnswered)               \
    X(ticketTypeYourMessage)
// clang-format on
