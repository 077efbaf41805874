#pragma once

#include "build_config.h"

#include <QString>

// The build's mirror labels under short names, shared by the tests that build media links.
namespace zuvo::test::mirrors {

inline const QString m1 = QStringLiteral(ZUVO_MIRROR_1);
inline const QString m2 = QStringLiteral(ZUVO_MIRROR_2);
inline const QString m3 = QStringLiteral(ZUVO_MIRROR_3);
inline const QString m4 = QStringLiteral(ZUVO_MIRROR_4);
inline const QString m5 = QStringLiteral(ZUVO_MIRROR_5);

} // namespace zuvo::test::mirrors
