#pragma once

#include <QWidget>

class PhotoGalleryViewModel;
class QLabel;

// The dashed area that takes dropped files. It lights up under any drag that
// offers files or images, whatever the role; whether the drop is taken is the
// view model's call.
class PhotoGalleryDropArea : public QWidget {
    Q_OBJECT
public:
    explicit PhotoGalleryDropArea(PhotoGalleryViewModel& model, QWidget* parent = nullptr);

    QString text() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    PhotoGalleryViewModel& m_model;
    QLabel* m_label = nullptr;
};
