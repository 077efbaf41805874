#pragma once
// Which optional update was offered last, kept in its settings box so that each version is
// offered once however its sheet was closed.
#include <QString>

namespace zuvo {

class BoxStore;

// True when this version was offered before; an unreadable box reads as never offered.
bool flexibleUpdateOffered(const QString &version, BoxStore *store = nullptr);

// Stores the version under key 0 of dismissedFlexibleUpdateVersionKey; a failure to store is
// printed and the version will be offered again.
void rememberFlexibleUpdateOffered(const QString &version, BoxStore *store = nullptr);

} // namespace zuvo
