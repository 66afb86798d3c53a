/*
 * Builds the sidebar list from the destinations table. For each section in order, it adds a
 * disabled, smaller bold header row, then that section's destinations. Each destination row stores
 * its enum value under a private item role; headers store nothing there, and that is how selection
 * handling and recoloring tell the two apart. The chosen destination is kept in m_selected. A
 * selection that becomes empty or lands on a header is put back to m_selected, and
 * destinationSelected is emitted only when the destination actually changes.
 */
#include "shell/DestinationList.h"

#include "theme/Brand.h"
#include "theme/Icons.h"

#include <QEvent>
#include <QSignalBlocker>

namespace {
// The role holding a destination as an int. Headers leave it unset, so isValid() is false for
// them.
constexpr int kDestinationRole = Qt::UserRole + 1;
}

DestinationList::DestinationList(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("destinationList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setIconSize(QSize(16, 16));
    setSpacing(1);
    // Rows and their highlight line up with the header and footer above and
    // below instead of running into the sidebar's edges.
    setViewportMargins(10, 0, 10, 0);
    // The sidebar's own fill shows through.
    viewport()->setAutoFillBackground(false);
    setAttribute(Qt::WA_TranslucentBackground);

    for (DestinationSection section : destinations::allSections()) {
        auto* header = new QListWidgetItem(destinations::sectionTitle(section), this);
        header->setFlags(Qt::NoItemFlags);
        QFont font = header->font();
        // Headers use 85% of the default font size; for example, 10 pt becomes 8.5 pt.
        font.setPointSizeF(font.pointSizeF() * 0.85);
        font.setBold(true);
        header->setFont(font);
        header->setSizeHint(QSize(0, 26));
        // all() is filtered once per section, so rows within a section keep the table's order.
        for (Destination destination : destinations::all()) {
            if (destinations::section(destination) != section)
                continue;
            auto* row = new QListWidgetItem(Icons::get(destinations::iconName(destination)),
                                            destinations::title(destination), this);
            row->setData(kDestinationRole, static_cast<int>(destination));
            row->setSizeHint(QSize(0, 28));
        }
    }
    // Runs before the signal is connected and matches m_selected's initial value, so building the
    // list emits nothing.
    setSelected(Destination::dashboard);
    connect(this, &QListWidget::itemSelectionChanged, this, &DestinationList::onSelectionChanged);
    applyColors();
}

QListWidgetItem* DestinationList::itemFor(Destination destination) const {
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* row = item(i);
        const QVariant value = row->data(kDestinationRole);
        if (value.isValid() && static_cast<Destination>(value.toInt()) == destination)
            return row;
    }
    return nullptr;
}

void DestinationList::setSelected(Destination destination) {
    m_selected = destination;
    QListWidgetItem* row = itemFor(destination);
    // Blocks signals so that a programmatic selection neither runs onSelectionChanged nor emits
    // destinationSelected.
    const QSignalBlocker blocker(this);
    setCurrentItem(row);
    // Clears everything first, so the only row left selected is the given destination's.
    clearSelection();
    row->setSelected(true);
    viewport()->update();
}

void DestinationList::onSelectionChanged() {
    const QList<QListWidgetItem*> chosen = selectedItems();
    // An empty selection (Ctrl-click on the selected row) or a header row is undone by reselecting
    // the last destination.
    if (chosen.isEmpty() || !chosen.first()->data(kDestinationRole).isValid()) {
        setSelected(m_selected);
        return;
    }
    const auto destination =
        static_cast<Destination>(chosen.first()->data(kDestinationRole).toInt());
    // Clicking the row that is already chosen emits nothing.
    if (destination == m_selected)
        return;
    m_selected = destination;
    Q_EMIT destinationSelected(destination);
}

void DestinationList::changeEvent(QEvent* event) {
    QListWidget::changeEvent(event);
    // The header colour is set on each item, so it does not follow a palette change on its own; it
    // is set again here.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

void DestinationList::applyColors() {
    for (int i = 0; i < count(); ++i) {
        QListWidgetItem* row = item(i);
        // Section headers are disabled rows, which the style would fade.
        if (!row->data(kDestinationRole).isValid())
            row->setForeground(Brand::textMuted.resolve(this));
    }
}
