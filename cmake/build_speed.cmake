# Compile time: precompiled headers for Qt, QCoro and the JSON library on every larger target.
# Each target makes its own header (a shared one is rejected silently by GCC wherever compile
# flags or definitions differ, which they do across layers, tests and tools).
option(ZUVO_PCH "Precompiled headers for Qt, QCoro and the JSON library" ON)

set(ZUVO_PCH_CORE <QObject> <QString> <QStringList> <QByteArray> <QList> <QHash> <QMap> <QSet>
  <QVariant> <QDateTime> <QPointer> <QDebug> <QTimer> <QUrl> <QFile> <QDir> <QJsonDocument>
  <QJsonObject> <QJsonArray> <QCoroTask> <nlohmann/json.hpp>
  <algorithm> <functional> <map> <memory> <optional> <stdexcept> <vector>)
set(ZUVO_PCH_WIDGETS ${ZUVO_PCH_CORE} <QWidget> <QPainter> <QImage> <QColor> <QBoxLayout>
  <QLabel> <QScrollArea> <QMouseEvent> <QKeyEvent>)
set(ZUVO_PCH_TESTS ${ZUVO_PCH_WIDGETS} <QSignalSpy> <QTest> <gtest/gtest.h> <gmock/gmock.h>)

function(zuvo_speed_up_build)
  if(NOT ZUVO_PCH)
    return()
  endif()
  foreach(target zuvo_records zuvo_store zuvo_network zuvo_session zuvo_feature_data)
    target_precompile_headers(${target} PRIVATE ${ZUVO_PCH_CORE})
  endforeach()
  list(FILTER ZUVO_PCH_CORE EXCLUDE REGEX "QCoro|nlohmann")
  target_precompile_headers(zuvo_fake_service PRIVATE ${ZUVO_PCH_CORE})
  foreach(target zuvo_ui_kit zuvo_screens zuvo-gallery)
    target_precompile_headers(${target} PRIVATE ${ZUVO_PCH_WIDGETS})
  endforeach()
  if(TARGET zuvo_test_support)
    get_property(tests DIRECTORY ${CMAKE_SOURCE_DIR}/tests PROPERTY BUILDSYSTEM_TARGETS)
    list(FILTER tests INCLUDE REGEX "^(test_|zuvo_test_support$)")
    foreach(target IN LISTS tests)
      target_precompile_headers(${target} PRIVATE ${ZUVO_PCH_TESTS})
    endforeach()
  endif()
endfunction()
