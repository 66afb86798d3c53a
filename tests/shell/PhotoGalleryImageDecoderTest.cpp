/*
 * Tests the gallery's image decoder on raw bytes: PNG and JPEG encoded in memory, non-image, empty
 * and truncated data, downscaling of large images, and HEIC from the stored fixture, which Qt
 * cannot read on its own.
 */
#include "HeicFixture.h"

#include "components/PhotoGalleryImageDecoder.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Encodes the image into a byte array in the given format without touching disk.
QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QImage filled(int width, int height, const QColor& color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

TEST(PhotoGalleryImageDecoder, ReadsCommonFormatsAndRefusesOtherBytes) {
    const struct {
        const char* what;
        QByteArray bytes;
        QSize size;
    } cases[] = {
        {"png", encoded(filled(30, 20, Qt::red), "PNG"), QSize(30, 20)},
        {"jpeg", encoded(filled(30, 20, Qt::blue), "JPEG"), QSize(30, 20)},
        {"text", QByteArray("site walk notes, not a picture"), QSize(0, 0)},
        {"empty", QByteArray(), QSize(0, 0)},
        {"truncated png", encoded(filled(30, 20, Qt::red), "PNG").left(40), QSize(0, 0)},
    };
    for (const auto& c : cases) {
        const QImage image = PhotoGalleryImageDecoder::decode(c.bytes);
        EXPECT_EQ(image.size(), c.size) << c.what;
        // A null image is expected exactly when the case's expected size is empty.
        EXPECT_EQ(image.isNull(), c.size.isEmpty()) << c.what;
    }
}

TEST(PhotoGalleryImageDecoder, ScalesLargeImagesDownKeepingTheShortEdge) {
    const QByteArray bytes = encoded(filled(2000, 1000, Qt::green), "PNG");
    // For 2000 x 1000 with a limit of 220, the shorter edge becomes 220 and the width keeps the
    // 2:1 ratio, giving 440.
    const QImage image = PhotoGalleryImageDecoder::decode(bytes, 220);
    EXPECT_EQ(image.height(), 220);
    EXPECT_EQ(image.width(), 440);
    // Small ones stay as they are.
    EXPECT_EQ(
        PhotoGalleryImageDecoder::decode(encoded(filled(50, 40, Qt::green), "PNG"), 220).size(),
        QSize(50, 40));
}

TEST(PhotoGalleryImageDecoder, DecodesHeicThroughLibheif) {
    const QByteArray heicBytes = tw::test::redHeic();
    ASSERT_FALSE(heicBytes.isEmpty());
    const QByteArray* heic = &heicBytes;
    ASSERT_TRUE(PhotoGalleryImageDecoder::looksLikeHeif(*heic));
    // Qt alone cannot read it: that is why the decoder exists.
    EXPECT_TRUE(QImage::fromData(*heic).isNull());
    const QImage image = PhotoGalleryImageDecoder::decode(*heic);
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(64, 48));
    const QColor centre = image.pixelColor(32, 24);
    // The fixture's colour is (200, 30, 30). Lossy HEVC coding allows 20 either way per channel.
    EXPECT_NEAR(centre.red(), 200, 20);
    EXPECT_NEAR(centre.green(), 30, 20);
    EXPECT_NEAR(centre.blue(), 30, 20);
    // A damaged HEIC gives no image rather than a crash.
    EXPECT_TRUE(PhotoGalleryImageDecoder::decode(heic->left(heic->size() / 2)).isNull());
}

} // namespace
