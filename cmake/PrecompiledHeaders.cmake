# Most of a translation unit's compile time went to parsing the same Qt,
# QCoro, GoogleTest and standard headers again. Each family of targets parses
# them once, in a host target, and the rest of the family reuses its result.
#
# A reused header is only valid where the compiler flags and the macros the
# headers look at are the same as in its host; -Winvalid-pch (an error with
# TW_WARNINGS_AS_ERRORS) makes a mismatch fail the build instead of silently
# parsing everything again. That is also why no QtTest header is here: its
# headers read QT_TESTCASE_BUILDDIR, which differs per test folder.

option(TW_PRECOMPILED_HEADERS "Precompile the widely included headers" ON)

set(TW_PCH_STD <algorithm> <functional> <memory> <optional> <utility> <variant>)
set(TW_PCH_QT_CORE
  <QtCore/QByteArray> <QtCore/QDateTime> <QtCore/QDir> <QtCore/QFile> <QtCore/QHash>
  <QtCore/QJsonArray> <QtCore/QJsonDocument> <QtCore/QJsonObject> <QtCore/QList>
  <QtCore/QObject> <QtCore/QPointer> <QtCore/QString> <QtCore/QStringList>
  <QtCore/QTimer> <QtCore/QUrl> <QtCore/QUuid>)
set(TW_PCH_QT_NETWORK <QtNetwork/QNetworkAccessManager> <QtNetwork/QNetworkReply>)
set(TW_PCH_QCORO <QCoro/QCoroTask> <QCoro/QCoroSignal> <QCoro/QCoroTimer>)
set(TW_PCH_WIDGETS
  <QtGui/QPainter> <QtGui/QImage> <QtWidgets/QApplication> <QtWidgets/QComboBox>
  <QtWidgets/QFormLayout> <QtWidgets/QHBoxLayout> <QtWidgets/QLabel>
  <QtWidgets/QLineEdit> <QtWidgets/QMenu> <QtWidgets/QPushButton>
  <QtWidgets/QScrollArea> <QtWidgets/QVBoxLayout> <QtWidgets/QWidget>)
set(TW_PCH_GTEST <gtest/gtest.h>)

# tw_precompile(<target> <header list names...>): the target becomes a host.
function(tw_precompile target)
  if(NOT TW_PRECOMPILED_HEADERS)
    return()
  endif()
  set(headers)
  foreach(list ${ARGN})
    list(APPEND headers ${${list}})
  endforeach()
  target_precompile_headers(${target} PRIVATE ${headers})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()

# tw_reuse_precompiled(<target> <host>): the target reuses the host's headers.
function(tw_reuse_precompiled target host)
  if(NOT TW_PRECOMPILED_HEADERS)
    return()
  endif()
  target_precompile_headers(${target} REUSE_FROM ${host})
  target_compile_options(${target} PRIVATE -Winvalid-pch)
endfunction()
