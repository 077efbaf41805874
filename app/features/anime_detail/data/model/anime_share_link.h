#pragma once
#include <QString>

namespace zuvo {

// The public link of an anime: the base domain, "/a/", the id as one encoded path segment and the
// interface language ("https://zuvo.example/a/42?lang=fa"); incoming links of this shape open the
// detail page again.
QString animeShareLink(const QString &animeId, const QString &languageCode);

} // namespace zuvo
