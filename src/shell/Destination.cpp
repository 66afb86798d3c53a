/*
 * Keeps each destination's raw name, title, section and icon in one constant table, and answers
 * every per-destination lookup with a linear scan of it. The table's row order is the order that
 * all() returns and the sidebar shows. Section titles and the order of sections do not come from
 * the table: they come from their own switch and list further down.
 */
#include "shell/Destination.h"

#include <array>

namespace {

// One destination's attributes. The fields are plain string literals, so the rows can sit in a
// constexpr array.
struct DestinationRow {
    Destination destination;
    const char* raw;
    const char* title;
    DestinationSection section;
    const char* icon;
};

// One table for order, identity, titles, sections and icons, so the sidebar and
// the lookups cannot disagree.
constexpr std::array<DestinationRow, 10> kRows{{
    {Destination::dashboard, "dashboard", "Dashboard", DestinationSection::operations,
     "rectangle.3.group"},
    {Destination::sites, "sites", "Sites", DestinationSection::operations, "building.2"},
    {Destination::assets, "assets", "Assets", DestinationSection::operations, "shippingbox"},
    {Destination::punch, "punch", "Punch List", DestinationSection::operations, "checklist"},
    {Destination::turnover, "turnover", "Turnover", DestinationSection::operations, "doc.text"},
    {Destination::cables, "cables", "Cables", DestinationSection::documentation, "cable.connector"},
    {Destination::floorPlans, "floorPlans", "Floor Plans (Web)", DestinationSection::documentation,
     "map"},
    {Destination::team, "team", "Team", DestinationSection::workspace, "person.3"},
    {Destination::billing, "billing", "Billing", DestinationSection::workspace, "creditcard"},
    {Destination::settings, "settings", "Settings", DestinationSection::workspace,
     "slider.horizontal.3"},
}};

// A destination with no row gets the first row, the dashboard's, instead of a failure.
const DestinationRow& row(Destination destination) {
    for (const auto& r : kRows) {
        if (r.destination == destination)
            return r;
    }
    return kRows.front();
}

} // namespace

namespace destinations {

QList<Destination> all() {
    QList<Destination> out;
    for (const auto& r : kRows)
        out.append(r.destination);
    return out;
}

// Raw names are ASCII literals, so reading them as Latin-1 gives the same text.
QString rawValue(Destination destination) {
    return QString::fromLatin1(row(destination).raw);
}

// The match is exact and case-sensitive: "sites" gives Destination::sites, while "Sites" or "sites
// " give nullopt.
std::optional<Destination> fromRaw(QStringView raw) {
    for (const auto& r : kRows) {
        if (raw == QLatin1StringView(r.raw))
            return r.destination;
    }
    return std::nullopt;
}

// Titles are decoded as UTF-8, unlike raw names and icon names, which are read as Latin-1.
QString title(Destination destination) {
    return QString::fromUtf8(row(destination).title);
}

DestinationSection section(Destination destination) {
    return row(destination).section;
}

QString iconName(Destination destination) {
    return QString::fromLatin1(row(destination).icon);
}

QString sectionTitle(DestinationSection section) {
    switch (section) {
    case DestinationSection::operations:
        return QStringLiteral("Operations");
    case DestinationSection::documentation:
        return QStringLiteral("Documentation");
    case DestinationSection::workspace:
        return QStringLiteral("Workspace");
    }
    // Reached only when section holds a value outside the three enumerators; that value gets an
    // empty title.
    return {};
}

// The order in which the sidebar lists its section headers.
QList<DestinationSection> allSections() {
    return {DestinationSection::operations, DestinationSection::documentation,
            DestinationSection::workspace};
}

} // namespace destinations
