/*
 * A photo section for one record. It builds a header with Add Photo, a save-first note, a loading
 * row, the grid, a drop area, an error line and an uploading row, then drives them all from a
 * PhotoGalleryViewModel. Every model signal ends in refresh, which recomputes each part's
 * visibility from the entity id, loading, error, upload state and photo count; photosChanged first
 * pushes the list into the grid. Showing and hiding tell the model whether the gallery is on
 * screen and ask it to load. Add Photo runs a replaceable picker whose files go to the model's
 * upload.
 */
#include "components/PhotoGallery.h"

#include "app/AppServices.h"
#include "components/PhotoGalleryDropArea.h"
#include "components/PhotoGalleryGrid.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/PhotoUploads.h"
#include "components/Spinner.h"
#include "services/PhotosService.h"
#include "theme/Brand.h"
#include "theme/BrandLabel.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

PhotosService& servicesPhotos(QWidget* parent) {
    // Uses the photos service from the parent's AppServices when one is found and set; otherwise
    // the shared one.
    if (AppServices* services = AppServices::of(parent); services && services->photos)
        return *services->photos;
    return PhotosService::shared();
}

} // namespace

PhotoGallery::PhotoGallery(QUuid organizationId, Photo::EntityType entityType,
                           std::optional<QUuid> entityId, bool canWrite, QWidget* parent)
    : PhotoGallery(servicesPhotos(parent), organizationId, entityType, entityId, canWrite, parent) {
}

// The model and the network manager are children of the gallery. m_picker starts as the file
// dialog below, and pickFiles calls whatever it holds.
PhotoGallery::PhotoGallery(PhotosService& service, QUuid organizationId,
                           Photo::EntityType entityType, std::optional<QUuid> entityId,
                           bool canWrite, QWidget* parent)
    : QWidget(parent),
      m_model(new PhotoGalleryViewModel(service, organizationId, entityType, entityId, canWrite,
                                        this, PhotoUploads::of(parent))),
      m_network(new QNetworkAccessManager(this)), m_picker(&PhotoGallery::pickImageFiles) {
    setObjectName(QStringLiteral("photoGallery"));
    // build must come before the connects, which need m_grid and m_addPhoto to exist.
    build();
    connect(m_model, &PhotoGalleryViewModel::photosChanged, this, &PhotoGallery::showPhotos);
    connect(m_model, &PhotoGalleryViewModel::isLoadingChanged, this, &PhotoGallery::refresh);
    connect(m_model, &PhotoGalleryViewModel::errorChanged, this, &PhotoGallery::refresh);
    connect(m_model, &PhotoGalleryViewModel::isUploadingChanged, this, &PhotoGallery::refresh);
    connect(m_model, &PhotoGalleryViewModel::entityIdChanged, this, &PhotoGallery::refresh);
    connect(m_grid, &PhotoGalleryGrid::removeRequested, this,
            [this](const Photo& photo) { m_model->remove(photo); });
    connect(m_addPhoto, &QPushButton::clicked, this, &PhotoGallery::pickFiles);
    // Pushes the model's current photos and sets the first visibility before any signal arrives.
    showPhotos();
}

PhotoGallery::~PhotoGallery() = default;

void PhotoGallery::build() {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("Photos"), this);
    title->setFont(Fonts::headline());
    header->addWidget(title);
    header->addStretch(1);
    m_addPhoto =
        new QPushButton(Icons::get(QStringLiteral("plus")), QStringLiteral("Add Photo"), this);
    m_addPhoto->setObjectName(QStringLiteral("addPhotoButton"));
    header->addWidget(m_addPhoto);
    column->addLayout(header);

    m_saveFirst = new QLabel(QStringLiteral("Save this record first to attach photos."), this);
    m_saveFirst->setFont(Fonts::caption());
    m_saveFirst->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(m_saveFirst);

    m_loadingRow = new QWidget(this);
    m_loadingRow->setFixedHeight(80);
    auto* loadingLayout = new QHBoxLayout(m_loadingRow);
    loadingLayout->addWidget(new Spinner(Spinner::Size::Small, m_loadingRow), 0, Qt::AlignCenter);
    column->addWidget(m_loadingRow);

    // The grid is given the model's service and the gallery's own network manager, both by
    // reference.
    m_grid = new PhotoGalleryGrid(m_model->service(), *m_network, m_model->canWrite(), this);
    column->addWidget(m_grid);

    m_dropArea = new PhotoGalleryDropArea(*m_model, this);
    column->addWidget(m_dropArea);

    m_error = new BrandLabel(QString(), Brand::danger, this);
    m_error->setObjectName(QStringLiteral("photoError"));
    m_error->setWordWrap(true);
    m_error->setFont(Fonts::caption());
    column->addWidget(m_error);

    m_uploadingRow = new QWidget(this);
    auto* uploading = new QHBoxLayout(m_uploadingRow);
    uploading->setContentsMargins(0, 0, 0, 0);
    uploading->setSpacing(8);
    // At the leading edge like everything else in the gallery; the spinner and
    // the text centred on each other.
    uploading->addWidget(new Spinner(Spinner::Size::Small, m_uploadingRow), 0, Qt::AlignVCenter);
    auto* uploadingText = new QLabel(QStringLiteral("Uploading\u2026"), m_uploadingRow);
    uploadingText->setFont(Fonts::caption());
    uploadingText->setForegroundRole(QPalette::PlaceholderText);
    uploading->addWidget(uploadingText, 0, Qt::AlignVCenter);
    uploading->addStretch(1);
    column->addWidget(m_uploadingRow);
}

void PhotoGallery::showPhotos() {
    m_grid->setPhotos(m_model->photos());
    refresh();
}

void PhotoGallery::refresh() {
    const PhotoGalleryViewModel& model = *m_model;
    const bool hasId = model.entityId().has_value();
    const bool empty = model.photos().isEmpty();

    // Add Photo shows whenever the model accepts files, and during an upload it is only disabled,
    // not hidden.
    m_addPhoto->setVisible(model.acceptsFiles());
    m_addPhoto->setEnabled(!model.isUploading());
    // Without an entity id every part below is hidden, leaving this note and possibly Add Photo.
    m_saveFirst->setVisible(!hasId);

    // Example: a saved record that is loading with no photos yet shows only the spinner row;
    // loading with photos already present keeps the grid and the drop area instead.
    const bool spinnerOnly = hasId && model.isLoading() && empty;
    m_loadingRow->setVisible(spinnerOnly);
    m_grid->setVisible(hasId && !spinnerOnly && !empty);
    m_dropArea->setVisible(hasId && !spinnerOnly);
    // Alone it is a generous target; under the grid it steps back.
    m_dropArea->setFixedHeight(empty ? 80 : 56);

    m_error->setVisible(hasId && model.error().has_value());
    // The text is set even while hidden, and is cleared to empty when there is no error.
    m_error->setText(model.error().value_or(QString()));
    m_uploadingRow->setVisible(hasId && model.isUploading());
}

void PhotoGallery::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Only a non-spontaneous show, one the app caused, marks the gallery on screen; a load is
    // asked for on every show, and loadIfNeeded decides whether it runs.
    if (!event->spontaneous())
        m_model->setOnScreen(true);
    m_model->loadIfNeeded();
}

void PhotoGallery::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Its editor closed (a minimised window comes back and is not meant):
    // what its uploads still have to say must go where it is seen.
    if (!event->spontaneous())
        m_model->setOnScreen(false);
}

void PhotoGallery::pickFiles() {
    // A null picker gives no files, and an empty selection uploads nothing.
    const QStringList files = m_picker ? m_picker(this) : QStringList();
    if (!files.isEmpty())
        m_model->upload(files);
}

// Runs a modal multi-select dialog; a cancel returns an empty list, otherwise the chosen paths.
QStringList PhotoGallery::pickImageFiles(QWidget* parent) {
    QFileDialog dialog(parent, QStringLiteral("Choose photos"));
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Both cases: some desktop dialogs match patterns case-sensitively, and
    // cameras write upper-case extensions.
    dialog.setNameFilters({QStringLiteral("Images (*.jpg *.jpeg *.png *.heic *.heif *.gif *.bmp "
                                          "*.webp *.tif *.tiff *.JPG *.JPEG *.PNG *.HEIC *.HEIF "
                                          "*.GIF *.BMP *.WEBP *.TIF *.TIFF)")});
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Attach"));
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}
