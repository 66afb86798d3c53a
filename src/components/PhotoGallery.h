#pragma once

#include "models/Photo.h"

#include <QStringList>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

class PhotoGalleryDropArea;
class PhotoGalleryGrid;
class PhotoGalleryViewModel;
class PhotosService;
class QLabel;
class QNetworkAccessManager;
class QPushButton;

// The photo area the asset and punch-item editors embed: a header with Add
// Photo, the thumbnails, the drop area, and the load/upload state. Each change
// goes to the backend at once, whatever the editor around it does next.
class PhotoGallery : public QWidget {
    Q_OBJECT
public:
    // Asks the user for files; returns the chosen paths, empty when cancelled.
    using FilePicker = std::function<QStringList(QWidget* parent)>;

    // Takes PhotosService from the window's services (AppServices::of(parent)),
    // else the shared instance. Uploads run in the PhotoUploads found from
    // `parent` (PhotoUploads::of), so they outlive the gallery.
    PhotoGallery(QUuid organizationId, Photo::EntityType entityType, std::optional<QUuid> entityId,
                 bool canWrite, QWidget* parent = nullptr);
    PhotoGallery(PhotosService& service, QUuid organizationId, Photo::EntityType entityType,
                 std::optional<QUuid> entityId, bool canWrite, QWidget* parent = nullptr);
    ~PhotoGallery() override;

    PhotoGalleryViewModel& viewModel() const { return *m_model; }

    // Tests replace the file dialog.
    void setFilePicker(FilePicker picker) { m_picker = std::move(picker); }
    // The open dialog: several image files (JPEG, PNG, HEIC and the other image types).
    static QStringList pickImageFiles(QWidget* parent);

    // Parts, for tests and for the editors' layout.
    QPushButton* addPhotoButton() const { return m_addPhoto; }
    QLabel* saveFirstLabel() const { return m_saveFirst; }
    PhotoGalleryGrid* grid() const { return m_grid; }
    PhotoGalleryDropArea* dropArea() const { return m_dropArea; }
    QLabel* errorLabel() const { return m_error; }
    QWidget* uploadingRow() const { return m_uploadingRow; }
    QWidget* loadingRow() const { return m_loadingRow; }

    // What Add Photo does: picks files and uploads them one after another.
    void pickFiles();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build();
    void showPhotos();
    void refresh();

    PhotoGalleryViewModel* m_model = nullptr;
    QNetworkAccessManager* m_network = nullptr;
    FilePicker m_picker;

    QPushButton* m_addPhoto = nullptr;
    QLabel* m_saveFirst = nullptr;
    QWidget* m_loadingRow = nullptr;
    PhotoGalleryGrid* m_grid = nullptr;
    PhotoGalleryDropArea* m_dropArea = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_uploadingRow = nullptr;
};
