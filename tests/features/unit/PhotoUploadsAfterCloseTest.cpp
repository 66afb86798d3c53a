#include "features/support/ScreenFixture.h"

#include "components/PhotoGallery.h"
#include "components/PhotoGalleryGrid.h"
#include "components/PhotoGalleryThumbnail.h"
#include "components/PhotoGalleryViewModel.h"
#include "components/PhotoUploads.h"
#include "features/assets/AssetEditorSheet.h"
#include "shell/MainShellView.h"
#include "shell/ShellErrorLine.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

using namespace tw::test;

namespace {

// Files picked in an asset's editor, which is then cancelled at once, inside
// the shell as the program has it.
class PhotoUploadsAfterCloseTest : public ScreenFixture {
protected:
    void SetUp() override {
        start();
        shell = new MainShellView(&window);
        shell->resize(window.size());
        window.show();
        shell->show();
        asset = assetRecord(site.id, QStringLiteral("IP Camera"));
        asset.organizationId = organization.id;
        photos.failing.insert(file("rejected.jpg"), QStringLiteral("The bucket refused it"));
        photos.failing.insert(file("rejected too.jpg"), QStringLiteral("The bucket refused it"));
    }

    QString file(const QString& name) {
        const QString path = files.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("jpeg");
        return path;
    }

    // An editor of the asset, as a screen of the shell opens it.
    QPointer<AssetEditorSheet> openEditor() {
        QPointer<AssetEditorSheet> sheet =
            new AssetEditorSheet(asset, {site}, state.get(), shell->currentScreen());
        sheet->present();
        return sheet;
    }

    // Three of the five fail, for two reasons: one cause twice, and a file
    // that went away after it was picked.
    QStringList picked() {
        return {file("a.jpg"), files.filePath(QStringLiteral("rejected.jpg")),
                files.filePath(QStringLiteral("gone.jpg")), file("b.jpg"),
                files.filePath(QStringLiteral("rejected too.jpg"))};
    }

    // Every failed file of the run named with its reason, a line per reason.
    static QString expectedFailures() {
        return QStringLiteral(
            "\u201Crejected.jpg\u201D and \u201Crejected too.jpg\u201D were not uploaded: "
            "The bucket refused it\n"
            "\u201Cgone.jpg\u201D was not uploaded: The file \u201Cgone.jpg\u201D could not "
            "be found. It may have been moved or deleted.");
    }

    static QStringList shownNames(const PhotoGallery* gallery) {
        QStringList names;
        for (PhotoGalleryThumbnail* tile : gallery->grid()->tiles())
            names.append(tile->photo().fileName.value_or(QString()));
        return names;
    }

    QTemporaryDir files;
    Site site = siteRecord(QStringLiteral("Harbor Point"));
    Asset asset;
    MainShellView* shell = nullptr;
};

TEST_F(PhotoUploadsAfterCloseTest, EveryFileGoesUpAndAFailureShowsOnTheWindowsLine) {
    QPointer<AssetEditorSheet> sheet = openEditor();
    ASSERT_TRUE(sheet && sheet->gallery());
    drainEvents();
    const QStringList files = picked();
    sheet->gallery()->setFilePicker([files](QWidget*) { return files; });
    sheet->gallery()->pickFiles();
    sheet->cancelButton()->click();

    ASSERT_TRUE(waitUntil([&] { return !sheet; })) << "the cancelled sheet goes";
    ASSERT_TRUE(waitUntil([&] { return !shell->photoUploads()->isRunning(asset.id); }));
    EXPECT_EQ(photos.uploadedPaths, (QStringList{files.at(0), files.at(3)}));

    ShellErrorLine* line = shell->errorLine();
    ASSERT_TRUE(line->isVisibleTo(shell)) << "a failure after the sheet went is not silent";
    // Before, only the run's last failure was left on the line.
    QLabel* shown = nullptr;
    for (QLabel* label : line->findChildren<QLabel*>()) {
        if (label->isVisible() && label->text().contains(expectedFailures()))
            shown = label;
    }
    ASSERT_NE(shown, nullptr) << line->text().toStdString();
    EXPECT_GE(shown->height(), 2 * shown->fontMetrics().lineSpacing()) << "both lines have room";
    // It lasts until the user dismisses it, even across screens.
    shell->select(Destination::cables);
    drainEvents();
    EXPECT_TRUE(line->isVisibleTo(shell));
    line->dismissButton()->click();
    EXPECT_FALSE(line->isVisibleTo(shell));

    QPointer<AssetEditorSheet> again = openEditor();
    ASSERT_TRUE(waitUntil([&] { return shownNames(again->gallery()).size() == 2; }));
    EXPECT_EQ(shownNames(again->gallery()), (QStringList{"b.jpg", "a.jpg"}));
    again->close();
}

// Reopened while the files are still going up: the new editor shows each one
// as it lands, once, and the failure where the user now looks.
TEST_F(PhotoUploadsAfterCloseTest, AnEditorReopenedDuringTheRunShowsItsPhotosAsTheyLand) {
    QPointer<AssetEditorSheet> sheet = openEditor();
    drainEvents();
    const QStringList files = picked();
    sheet->gallery()->setFilePicker([files](QWidget*) { return files; });
    sheet->gallery()->pickFiles();
    sheet->cancelButton()->click();
    QPointer<AssetEditorSheet> again = openEditor();
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->gallery()->viewModel().isUploading());
    EXPECT_FALSE(again->gallery()->uploadingRow()->isHidden());

    ASSERT_TRUE(waitUntil([&] { return !shell->photoUploads()->isRunning(asset.id); }));
    drainEvents();
    EXPECT_EQ(shownNames(again->gallery()), (QStringList{"b.jpg", "a.jpg"}));
    EXPECT_TRUE(again->gallery()->uploadingRow()->isHidden());
    EXPECT_EQ(again->gallery()->errorLabel()->text(), expectedFailures());
    EXPECT_TRUE(again->gallery()->errorLabel()->isVisible());
    EXPECT_FALSE(shell->errorLine()->isVisibleTo(shell)) << "shown once, in the open editor";
    again->close();
}

} // namespace
