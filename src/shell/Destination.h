#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

// The places the main window's sidebar offers. The raw value (the case name) is
// the identity; nothing stores or sends a destination.
enum class Destination {
    dashboard,
    sites,
    assets,
    punch,
    turnover,
    cables,
    floorPlans,
    team,
    billing,
    settings,
};

// The sidebar groups the destinations under three headers.
enum class DestinationSection { operations, documentation, workspace };

namespace destinations {

// Every destination in sidebar order.
QList<Destination> all();

QString rawValue(Destination destination);
// The destination whose raw value is exactly `raw`; none for any other text.
std::optional<Destination> fromRaw(QStringView raw);

QString title(Destination destination);
DestinationSection section(Destination destination);
// The icon resource name of the destination's sidebar row.
QString iconName(Destination destination);

QString sectionTitle(DestinationSection section);
QList<DestinationSection> allSections();

} // namespace destinations
