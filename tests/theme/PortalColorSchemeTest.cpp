/*
 * Checks that Appearance::forDesktop reads the desktop color-scheme preference from the settings
 * portal and follows later changes to it. FakePortal is exported on a separate named session-bus
 * connection and answers Read. announce() sends SettingChanged signals from that same connection.
 * SetUp must register the service and object before the test body creates the Appearance, since
 * its first schemeChanged comes from the initial read. The numbers traced are 1 to Dark, 2 to
 * Light, and 0 to no preference.
 */
#include "theme/Appearance.h"
#include "theme/SystemColorScheme.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const auto service = QStringLiteral("org.freedesktop.portal.Desktop");
const auto path = QStringLiteral("/org/freedesktop/portal/desktop");
const auto interface = QStringLiteral("org.freedesktop.portal.Settings");

// Stands in for the desktop's settings portal on its own bus connection, and
// answers Read the way real portals do: the value wrapped in one more variant.
class FakePortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    // The first Read returns this value, and the test expects it to surface as ColorScheme::Dark.
    uint colorScheme = 1;

public Q_SLOTS:
    QDBusVariant Read(const QString& nameSpace, const QString& key) {
        // Any other namespace or key gets an empty variant back rather than an error reply.
        if (nameSpace != QStringLiteral("org.freedesktop.appearance") ||
            key != QStringLiteral("color-scheme"))
            return QDBusVariant(QVariant());
        return QDBusVariant(QVariant::fromValue(QDBusVariant(colorScheme)));
    }
};

class PortalColorSchemeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Without a session bus the test is skipped instead of failed.
        if (!QDBusConnection::sessionBus().isConnected())
            GTEST_SKIP() << "no session bus";
        // A private connection named "fake" owns the portal name and object, and TearDown
        // disconnects it by that same name.
        bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake"));
        ASSERT_TRUE(bus.registerService(service));
        ASSERT_TRUE(bus.registerObject(path, &portal, QDBusConnection::ExportAllSlots));
    }
    void TearDown() override {
        bus.unregisterObject(path);
        bus.unregisterService(service);
        QDBusConnection::disconnectFromBus(QStringLiteral("fake"));
    }
    void announce(uint value) {
        QDBusMessage signal =
            QDBusMessage::createSignal(path, interface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(value));
        bus.send(signal);
    }

    // Starts as an unconnected placeholder until SetUp replaces it.
    QDBusConnection bus{QString()};
    FakePortal portal;
};

TEST_F(PortalColorSchemeTest, ReadsThePreferenceAndFollowsItsChanges) {
    Appearance* appearance = Appearance::forDesktop();
    std::unique_ptr<Appearance> owner(appearance);
    // The spy exists before the first wait, so the schemeChanged caused by the initial portal read
    // is counted.
    QSignalSpy changes(appearance, &Appearance::schemeChanged);
    ASSERT_TRUE(changes.wait(3000));
    EXPECT_EQ(appearance->scheme(), ColorScheme::Dark);

    // The portal value 2 is expected to map to ColorScheme::Light.
    announce(2);
    ASSERT_TRUE(changes.wait(3000));
    EXPECT_EQ(appearance->scheme(), ColorScheme::Light);

    // A stated preference of none hands the choice back to the palette.
    appearance->setPreference(AppTheme::Dark);
    announce(0);
    // This spy is created after the send but before any event processing, so the queued signal
    // still reaches it.
    QSignalSpy portalChanges(appearance->findChild<SystemColorScheme*>(),
                             &SystemColorScheme::changed);
    ASSERT_TRUE(portalChanges.wait(3000));
    EXPECT_EQ(appearance->findChild<SystemColorScheme*>()->current(), std::nullopt);
    // With the portal reporting no preference, the explicit Dark preference decides the scheme.
    EXPECT_EQ(appearance->scheme(), ColorScheme::Dark);
}

} // namespace

#include "PortalColorSchemeTest.moc"
