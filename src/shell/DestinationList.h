#pragma once

#include "shell/Destination.h"

#include <QListWidget>

// The sidebar's list of destinations under their section headers. Exactly one
// destination is selected at all times: a click that would clear the selection
// (Ctrl-click on the selected row, a click on a header) puts it back.
class DestinationList : public QListWidget {
    Q_OBJECT
public:
    explicit DestinationList(QWidget* parent = nullptr);

    Destination selected() const { return m_selected; }
    void setSelected(Destination destination);

    // The row of a destination (tests click it).
    QListWidgetItem* itemFor(Destination destination) const;

Q_SIGNALS:
    void destinationSelected(Destination destination);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onSelectionChanged();
    void applyColors();

    Destination m_selected = Destination::dashboard;
};
