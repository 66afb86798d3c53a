/*
 * Checks that every symbol name the screens ask for exists and draws tinted in the requested
 * colour, that a filled circle's cross is cut out, and that unknown names give null results.
 * Branding::imageIn must read a readable image and give null for a junk or missing file.
 * BrandIconBadge must fill its square with an icon, or draw the initial on the accent, with
 * clipped corners. A symbol newly used on a screen belongs in usedSymbols so that it is covered
 * here.
 */
#include "theme/BrandIconBadge.h"
#include "theme/Branding.h"
#include "theme/Icons.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The symbols the screens ask for by name.
const char* const usedSymbols[] = {
    "arrow.clockwise",
    "arrow.up.right.square",
    "building.2",
    "cable.connector",
    "checklist",
    "checkmark",
    "checkmark.circle.fill",
    "circle",
    "clock.badge.exclamationmark",
    "creditcard",
    "doc.text",
    "ellipsis.circle",
    "exclamationmark.octagon",
    "exclamationmark.triangle",
    "exclamationmark.triangle.fill",
    "gearshape",
    "map",
    "person.3",
    "person.crop.circle",
    "photo.on.rectangle.angled",
    "photo.stack",
    "plus",
    "rectangle.3.group",
    "safari",
    "shippingbox",
    "slider.horizontal.3",
    "tag",
    "trash",
    "wrench.and.screwdriver",
    "xmark.circle.fill",
};

TEST(Icons, EverySymbolTheScreensUseDrawsInTheRequestedColour) {
    // Three different channel values, so a swapped channel fails.
    const QColor tint(0x12, 0x80, 0xC0);
    for (const char* name : usedSymbols) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(Icons::exists(QString::fromLatin1(name)));
        // Converted to ARGB32, so pixel() gives values that are not premultiplied and compare
        // directly with the tint.
        const QImage image = Icons::pixmap(QString::fromLatin1(name), {48, 48}, tint)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32);
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb px = image.pixel(x, y);
                // Only pixels at least half opaque count as ink. Faint antialiased edges are
                // skipped, and a tolerance of 2 absorbs rounding.
                if (qAlpha(px) >= 128) {
                    ++inked;
                    EXPECT_NEAR(qRed(px), tint.red(), 2);
                    EXPECT_NEAR(qGreen(px), tint.green(), 2);
                    EXPECT_NEAR(qBlue(px), tint.blue(), 2);
                }
            }
        // More than 40 of the 2304 pixels inked rules out an empty drawing.
        EXPECT_GT(inked, 40);
    }
}

TEST(Icons, CutOutsStayTransparent) {
    // The cross of a filled circle is cut out of the disc, not drawn over it.
    const QImage image =
        Icons::pixmap(QStringLiteral("xmark.circle.fill"), {48, 48}, Qt::black).toImage();
    // At 48 px, the centre lies on the cut-out cross, and the point (24,10) above it lies on the
    // solid disc.
    EXPECT_EQ(qAlpha(image.pixel(24, 24)), 0);
    EXPECT_EQ(qAlpha(image.pixel(24, 10)), 255);
}

TEST(Icons, UnknownNameGivesNothing) {
    EXPECT_FALSE(Icons::exists(QStringLiteral("no.such.symbol")));
    EXPECT_TRUE(Icons::get(QStringLiteral("no.such.symbol")).isNull());
    EXPECT_TRUE(Icons::pixmap(QStringLiteral("no.such.symbol"), {16, 16}, Qt::red).isNull());
}

TEST(Branding, ImageIsReadWhenPresentAndNothingWhenMissingOrUnreadable) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Not square, so a size of 40×20 coming back shows the image was read as stored.
    QImage wide(40, 20, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    ASSERT_TRUE(wide.save(dir.filePath(QStringLiteral("good.png"))));
    // Named .png but holds text, so decoding fails.
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not an image at all");
    junk.close();

    EXPECT_EQ(Branding::imageIn(dir.path(), QStringLiteral("good")).size(), QSize(40, 20));
    EXPECT_TRUE(Branding::imageIn(dir.path(), QStringLiteral("junk")).isNull());
    // No file by that name exists at all.
    EXPECT_TRUE(Branding::imageIn(dir.path(), QStringLiteral("absent")).isNull());
    // The program ships no brand icon: the badge draws its letter.
    EXPECT_TRUE(Branding::image(QString::fromLatin1(Branding::iconName)).isNull());
}

} // namespace

namespace {

QImage badge(const QImage& icon) {
    QImage canvas(44, 44, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    QPainter p(&canvas);
    BrandIconBadge::paint(p, QRectF(0, 0, 44, 44), icon, QColor(0xD97706), Qt::transparent);
    p.end();
    return canvas;
}

TEST(BrandIconBadgeDrawing, WideIconFillsTheSquareAndCornersAreClipped) {
    QImage wide(80, 40, QImage::Format_ARGB32);
    wide.fill(Qt::green);
    const QImage drawn = badge(wide);
    // Filled, not letterboxed: the top and bottom edges are covered too.
    EXPECT_EQ(drawn.pixel(22, 1), QColor(Qt::green).rgba());
    EXPECT_EQ(drawn.pixel(22, 42), QColor(Qt::green).rgba());
    // Both corners are transparent, so the rounding clips them.
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(drawn.pixel(43, 43)), 0);
}

TEST(BrandIconBadgeDrawing, WithoutIconDrawsTheInitialOnTheAccent) {
    const QImage drawn = badge(QImage());
    // The left edge at mid-height lies off the letter and inside the rounding, so it shows the
    // plain accent.
    EXPECT_EQ(drawn.pixel(3, 22), QColor(0xD97706).rgba());
    EXPECT_EQ(qAlpha(drawn.pixel(0, 0)), 0);
    int white = 0;
    for (int y = 0; y < 44; ++y)
        for (int x = 0; x < 44; ++x)
            white += drawn.pixel(x, y) == QColor(Qt::white).rgba();
    // Counts exact white pixels; more than 20 shows that a letter was drawn.
    EXPECT_GT(white, 20); // the letter
    const auto g28 = BrandIconBadge::geometryFor(28);
    // For 28 px: 16.8 = 0.6 × 28 and 6.16 = 0.22 × 28.
    EXPECT_DOUBLE_EQ(g28.letterSize, 16.8);
    EXPECT_DOUBLE_EQ(g28.cornerRadius, 6.16);
}

} // namespace
