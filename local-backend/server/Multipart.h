#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

namespace lb {

struct FormPart {
    QByteArray name;
    QByteArray fileName;
    QByteArray contentType;
    bool hasFileName = false;
    QByteArray data;
};

// Splits a multipart/form-data body. Returns nothing when the body does not
// follow the boundary named in the content type.
std::optional<QList<FormPart>> parseMultipart(const QByteArray& contentType,
                                              const QByteArray& body);

} // namespace lb
