#include "theme/Branding.h"

#include <QDir>
#include <QImageReader>

namespace Branding {

QImage imageIn(const QString& folder, const QString& name) {
    const QString path = QDir(folder).filePath(name + QStringLiteral(".png"));
    QImageReader reader(path, "png");
    return reader.read(); // null when missing or not an image
}

QImage image(const QString& name) {
    return imageIn(QStringLiteral(":/branding"), name);
}

} // namespace Branding
