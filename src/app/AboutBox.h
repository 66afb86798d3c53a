#pragma once

class QMessageBox;
class QWidget;

// The About box: the program's name and version over the application icon,
// shown over `window` without blocking it. Returns the box, which deletes
// itself when closed.
QMessageBox* showAboutBox(QWidget* window);
