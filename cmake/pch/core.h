// Headers nearly every file of the Qt Core layers parses: compiled once per build into a
// precompiled header (cmake/zuvo.cmake, zuvo_precompile).
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include <QCoroTask>
#include <QDateTime>
#include <QDebug>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariant>
