/*
 * Decodes photo bytes into a QImage, using libheif for HEIF content and Qt's image readers for
 * everything else, then scales large results down. looksLikeHeif checks the file header through
 * libheif to choose the path. decodeHeif obtains a context, the primary image handle and a decoded
 * RGBA image in turn; each is held in a unique_ptr, so every early return releases what was
 * already obtained, and the pixel plane is copied out at the end. Every failure gives a null
 * QImage.
 */
#include "components/PhotoGalleryImageDecoder.h"

#include <libheif/heif.h>

#include <memory>

namespace {

QImage decodeHeif(const QByteArray& bytes) {
    std::unique_ptr<heif_context, decltype(&heif_context_free)> context(heif_context_alloc(),
                                                                        &heif_context_free);
    if (!context)
        return {};
    // Without a copy, libheif reads the QByteArray's buffer directly, so bytes must outlive the
    // context; both end inside this function.
    heif_error error = heif_context_read_from_memory_without_copy(
        context.get(), bytes.constData(), static_cast<size_t>(bytes.size()), nullptr);
    if (error.code != heif_error_Ok)
        return {};

    heif_image_handle* rawHandle = nullptr;
    error = heif_context_get_primary_image_handle(context.get(), &rawHandle);
    if (error.code != heif_error_Ok || rawHandle == nullptr)
        return {};
    std::unique_ptr<heif_image_handle, decltype(&heif_image_handle_release)> handle(
        rawHandle, &heif_image_handle_release);

    heif_image* rawImage = nullptr;
    // Interleaved RGBA gives a single plane with four bytes per pixel, which matches
    // QImage::Format_RGBA8888 below.
    error = heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                              heif_chroma_interleaved_RGBA, nullptr);
    if (error.code != heif_error_Ok || rawImage == nullptr)
        return {};
    std::unique_ptr<heif_image, decltype(&heif_image_release)> image(rawImage, &heif_image_release);

    int stride = 0;
    const uint8_t* plane =
        heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int width = heif_image_get_width(image.get(), heif_channel_interleaved);
    const int height = heif_image_get_height(image.get(), heif_channel_interleaved);
    if (plane == nullptr || width <= 0 || height <= 0)
        return {};
    // The plane belongs to libheif's image, which goes when this returns.
    return QImage(plane, width, height, stride, QImage::Format_RGBA8888).copy();
}

} // namespace

namespace PhotoGalleryImageDecoder {

bool looksLikeHeif(const QByteArray& bytes) {
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    // Only the first 64 bytes go to the header check; shorter input is passed at its own length.
    const int length = static_cast<int>(qMin<qsizetype>(bytes.size(), 64));
    return heif_check_filetype(data, length) == heif_filetype_yes_supported;
}

QImage decode(const QByteArray& bytes, int maxEdge) {
    if (bytes.isEmpty())
        return {};
    // Anything not recognised as HEIF, including bytes that are no image, goes to
    // QImage::fromData, which gives a null image for data it cannot read.
    QImage image = looksLikeHeif(bytes) ? decodeHeif(bytes) : QImage::fromData(bytes);
    if (image.isNull())
        return {};
    // The tile shows a small square; keeping full-size camera images around
    // per tile would cost megabytes each.
    if (maxEdge > 0 && qMin(image.width(), image.height()) > maxEdge)
        image = image.scaled(maxEdge, maxEdge, Qt::KeepAspectRatioByExpanding,
                             Qt::SmoothTransformation);
    return image;
}

} // namespace PhotoGalleryImageDecoder
