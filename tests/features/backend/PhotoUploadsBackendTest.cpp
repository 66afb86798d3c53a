/*
 * Checks, against the real photo service, that photos picked in an asset editor are all stored
 * even when the editor is cancelled right after picking. SetUp creates an owner, a site and a
 * pending asset, points the screens' photo service at a real PhotosService once start() has run,
 * and shows the main shell. The test writes three small images to a temporary directory and feeds
 * them to the gallery through a stubbed file picker. It then cancels, waits for the shell's
 * per-asset upload tracking to finish, and checks the stored rows and the tiles in a reopened
 * editor.
 */
#include "BackendFixture.h"
#include "components/PhotoGallery.h"
#include "components/PhotoGalleryGrid.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/PhotoUploads.h"
#include "features/assets/AssetEditorSheet.h"
#include "features/support/ScreenFixture.h"
#include "services/AssetsService.h"
#include "services/PhotosService.h"
#include "services/SitesService.h"
#include "shell/MainShellView.h"
#include "shell/ShellErrorLine.h"

#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace services_test;
using namespace tw::test;

namespace {

// The shell over the real photo service: an asset's editor that is cancelled
// the moment its files are picked.
class PhotoUploadsBackend : public ScreenFixture {
protected:
    void SetUp() override {
        owner = newOwner(QStringLiteral("photo-runs"));
        site = run(SitesService(owner.client())
                       .create(SiteInsert{owner.orgId(), QStringLiteral("Harbor Point"), QString(),
                                          Site::Status::active}));
        asset = run(AssetsService(owner.client())
                        .create(AssetInsert{owner.orgId(), site.id, QStringLiteral("IP Camera"),
                                            QStringLiteral("P3265"), QString(), QString(),
                                            QString(), Asset::Status::pending, QString()}));
        realPhotos = std::make_unique<PhotosService>(owner.client());
        start();
        // Assigned after start(), so the screens use the real service held by realPhotos.
        services.photos = realPhotos.get();
        state->setOrganization(owner.organization);
        shell = new MainShellView(&window);
        shell->resize(window.size());
        window.show();
        shell->show();
    }

    // Each call builds a new sheet over the fixture's asset and its single site, parented to the
    // shell's current screen; the QPointer becomes null once the sheet is deleted, which is how
    // the test sees it close.
    QPointer<AssetEditorSheet> openEditor() {
        QPointer<AssetEditorSheet> sheet =
            new AssetEditorSheet(asset, {site}, state.get(), shell->currentScreen());
        sheet->present();
        return sheet;
    }

    // Writes a 48x32 solid-colour image into the temporary directory and returns its path; a
    // failed save is recorded as a non-fatal test failure and the path is still returned.
    QString picture(const QString& name, Qt::GlobalColor color) {
        QImage image(48, 32, QImage::Format_RGB32);
        image.fill(color);
        const QString path = files.filePath(name);
        EXPECT_TRUE(image.save(path));
        return path;
    }

    Owner owner;
    Site site;
    Asset asset;
    std::unique_ptr<PhotosService> realPhotos;
    MainShellView* shell = nullptr;
    QTemporaryDir files;
};

TEST_F(PhotoUploadsBackend, ThreePhotosPickedThenCancelledAreAllStoredAndShownOnReopening) {
    const QStringList picked = {picture(QStringLiteral("rack.png"), Qt::red),
                                picture(QStringLiteral("door.png"), Qt::green),
                                picture(QStringLiteral("lobby.png"), Qt::blue)};
    QPointer<AssetEditorSheet> sheet = openEditor();
    ASSERT_TRUE(sheet && sheet->gallery());
    // The stub ignores the parent widget and returns the three paths, so pickFiles() runs without
    // a dialog.
    sheet->gallery()->setFilePicker([picked](QWidget*) { return picked; });
    sheet->gallery()->pickFiles();
    sheet->cancelButton()->click();
    // Waits for the cancelled sheet to be destroyed, not only hidden.
    ASSERT_TRUE(waitUntil([&] { return !sheet; }));

    // The uploads are tracked by the shell under the asset id and so continue after the sheet is
    // gone; the wait allows up to 30 seconds.
    ASSERT_TRUE(waitUntil([&] { return !shell->photoUploads()->isRunning(asset.id); }, 30000));
    const QList<Photo> stored =
        run(realPhotos->list(owner.orgId(), Photo::EntityType::asset, asset.id));
    QStringList storedNames;
    for (const Photo& photo : stored)
        storedNames.append(photo.fileName.value_or(QString()));
    // The expected order is the reverse of the picking order; a photo without a file name would
    // appear here as an empty string.
    EXPECT_EQ(storedNames, (QStringList{"lobby.png", "door.png", "rack.png"}));
    EXPECT_FALSE(shell->errorLine()->isVisibleTo(shell)) << "nothing failed";

    QPointer<AssetEditorSheet> again = openEditor();
    // The reopened gallery loads asynchronously, so the three tiles are counted only once loading
    // has stopped.
    ASSERT_TRUE(waitUntil([&] {
        return !again->gallery()->viewModel().isLoading() &&
               again->gallery()->grid()->tiles().size() == 3;
    }));
    again->close();
}

} // namespace
