/*
 * Sets a body's cap from its method and path alone. Object uploads get the storage file limit plus
 * a multipart allowance, page routes get the small-body size, and everything else gets a general
 * cap; the 413 reply follows the same upload-or-not split.
 */
#include "BodyLimits.h"

#include "Limits.h"
#include "StorageApi.h"
#include "pages/Pages.h"

namespace lb {

namespace {

// POST or PUT "/storage/v1/object/<bucket>/...": every object route that
// carries a file; signing ("/object/sign/...") carries JSON.
bool isUpload(const QByteArray& method, const QByteArray& path) {
    if (method != "POST" && method != "PUT")
        return false;
    const QList<QByteArray> segments = path.split('/');
    // For example, "/storage/v1/object/photos/a.jpg" splits into six segments, so it counts;
    // "/storage/v1/object/photos" has only five and does not.
    return segments.size() > 5 && segments[1] == "storage" && segments[2] == "v1" &&
           segments[3] == "object" && segments[4] != "sign";
}

} // namespace

// The upload test runs first, so a storage path never falls through to the page or general cap.
BodyCap bodyCapFor(const QByteArray& method, const QByteArray& path, qint64 uploadLimit) {
    if (isUpload(method, path))
        return {uploadLimit + tw::limits::kMultipartAllowanceBytes, true};
    if (Pages::serves(path))
        return {tw::limits::kSmallBodyBytes, false};
    return {tw::limits::kOtherBodyCapBytes, false};
}

HttpResponse bodyTooLarge(const BodyCap& cap) {
    return cap.upload ? StorageApi::objectTooLarge()
                      : StorageApi::error(413, QStringLiteral("Payload too large"),
                                          QStringLiteral("The request body is too large"));
}

} // namespace lb
