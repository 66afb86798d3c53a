/*
 * Lays out one thumbnail per photo in as many columns as the width allows, and reports a height
 * that depends on that width. setPhotos reuses tiles by photo id: it moves existing tiles from
 * m_tiles into a new map, creates the missing ones, deletes whatever is left over, and then lays
 * the tiles out again. m_order holds the display order and m_tiles holds the lookup; after
 * setPhotos both contain the same ids. Layout runs after every list change and every resize.
 */
#include "components/PhotoGalleryGrid.h"

#include "components/PhotoGalleryThumbnail.h"

#include <QResizeEvent>

#include <algorithm>

namespace {
constexpr int kSpacing = 10;
constexpr int kSide = PhotoGalleryThumbnail::kSide;
// Room above the first row.
constexpr int kTopPadding = 4;
} // namespace

PhotoGalleryGrid::PhotoGalleryGrid(PhotosService& service, QNetworkAccessManager& network,
                                   bool canDelete, QWidget* parent)
    : QWidget(parent), m_service(service), m_network(network), m_canDelete(canDelete) {
    setObjectName(QStringLiteral("photoGrid"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PhotoGalleryGrid::setPhotos(const QList<Photo>& photos) {
    QHash<QUuid, PhotoGalleryThumbnail*> kept;
    QList<QUuid> order;
    for (const Photo& photo : photos) {
        // A repeated id is skipped, so each photo id gets one tile and appears once in the order.
        if (kept.contains(photo.id))
            continue;
        // take removes the tile from the old map, so whatever remains in m_tiles after the loop
        // belongs to photos no longer listed.
        PhotoGalleryThumbnail* tile = m_tiles.take(photo.id);
        if (!tile) {
            tile = new PhotoGalleryThumbnail(photo, m_canDelete, m_service, m_network, this);
            // The tile's signal is forwarded unchanged as the grid's own removeRequested.
            connect(tile, &PhotoGalleryThumbnail::removeRequested, this,
                    &PhotoGalleryGrid::removeRequested);
        }
        kept.insert(photo.id, tile);
        order.append(photo.id);
    }
    // These are the tiles whose photos left the list.
    for (PhotoGalleryThumbnail* gone : std::as_const(m_tiles))
        delete gone;
    m_tiles = std::move(kept);
    m_order = std::move(order);
    layoutTiles();
    // The tile count changed, so the layout must ask again for height-for-width.
    updateGeometry();
}

QList<PhotoGalleryThumbnail*> PhotoGalleryGrid::tiles() const {
    QList<PhotoGalleryThumbnail*> out;
    for (const QUuid& id : m_order)
        out.append(m_tiles.value(id));
    return out;
}

int PhotoGalleryGrid::columnsFor(int width) const {
    // Each column takes kSide plus one spacing, and the last column needs no trailing spacing,
    // hence the added kSpacing: width 350 gives (350 + 10) / 120 = 3 columns. Any width below 110
    // still gives 1.
    return std::max(1, (width + kSpacing) / (kSide + kSpacing));
}

int PhotoGalleryGrid::heightForWidth(int width) const {
    const int count = static_cast<int>(m_order.size());
    if (count == 0)
        return 0;
    const int columns = columnsFor(width);
    // Ceiling division: 7 tiles in 3 columns need 3 rows, so the height is 4 + 3 * 110 + 2 * 10 =
    // 354.
    const int rows = (count + columns - 1) / columns;
    return kTopPadding + rows * kSide + (rows - 1) * kSpacing;
}

QSize PhotoGalleryGrid::sizeHint() const {
    // Three columns exactly: 3 * 110 + 2 * 10 = 350.
    const int width = 3 * kSide + 2 * kSpacing;
    return {width, heightForWidth(width)};
}

QSize PhotoGalleryGrid::minimumSizeHint() const {
    return {kSide, m_order.isEmpty() ? 0 : kTopPadding + kSide};
}

void PhotoGalleryGrid::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutTiles();
}

void PhotoGalleryGrid::layoutTiles() {
    const int columns = columnsFor(width());
    // Columns share the width evenly; each tile sits centred in its column.
    const double columnWidth = (width() - (columns - 1) * kSpacing) / double(columns);
    for (int i = 0; i < m_order.size(); ++i) {
        PhotoGalleryThumbnail* tile = m_tiles.value(m_order[i]);
        const int row = i / columns;
        const int column = i % columns;
        const int x = int(column * (columnWidth + kSpacing) + (columnWidth - kSide) / 2);
        // When the grid is narrower than one tile, columnWidth - kSide is negative, and max keeps
        // x at 0.
        tile->move(std::max(0, x), kTopPadding + row * (kSide + kSpacing));
        // Child widgets added after the grid is shown start hidden, so each tile is shown here.
        // Showing a tile also starts its first load.
        tile->show();
    }
}
