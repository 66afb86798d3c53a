#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tw::test {

// A 64 x 48 HEIC photo of one colour (200, 30, 30), as a phone would store it.
// Kept as a file: encoding HEVC in the test process needs x265, which is not
// safe to run beside the code under test.
inline QByteArray redHeic() {
    QFile file(QStringLiteral(TW_SHELL_FIXTURES "/red-64x48.heic"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace tw::test
