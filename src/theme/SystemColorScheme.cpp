/*
 * Follows the desktop's light or dark preference through the freedesktop settings portal on the
 * D-Bus session bus. The constructor first subscribes to the portal's SettingChanged signal, then
 * sends an asynchronous Read of the same key. The Read's reply and any later change both go
 * through update, which peels off nested D-Bus variants, maps the number to a scheme and stores
 * it. It emits changed only when the stored value actually differs. Without a session bus or a
 * portal reply, current stays empty and changed never fires.
 */
#include "theme/SystemColorScheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString settingsInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString appearanceNamespace = QStringLiteral("org.freedesktop.appearance");
const QString colorSchemeKey = QStringLiteral("color-scheme");
// If the portal gives no answer within two seconds, the reply is an error and is ignored, leaving
// the preference absent.
constexpr int readTimeoutMs = 2000;

// Read wraps the value in one more variant than SettingChanged does.
QVariant unwrap(QVariant value) {
    // The loop unwraps any depth of nesting and stops at the first value that is not itself a
    // QDBusVariant.
    while (value.metaType() == QMetaType::fromType<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    return value;
}

} // namespace

PortalColorScheme::PortalColorScheme(QObject* parent) : SystemColorScheme(parent) {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // With no session bus there is nothing to subscribe to or ask, so current stays empty.
    if (!bus.isConnected())
        return;
    // QDBusConnection::connect takes the slot by its string signature, which must match the
    // declared slot taking a QDBusMessage.
    bus.connect(portalService, portalPath, settingsInterface, QStringLiteral("SettingChanged"),
                this, SLOT(onSettingChanged(QDBusMessage)));

    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       QStringLiteral("Read"));
    read << appearanceNamespace << colorSchemeKey;
    // Parenting the watcher to this frees it with the object even if no reply ever comes; passing
    // this as the connection context drops the lambda when the object dies.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read, readTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        // deleteLater rather than delete, because the watcher is still emitting the signal that
        // called this.
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        // Error replies (no portal, timeout, unknown key) and empty replies leave the current
        // value alone.
        if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
            update(reply.arguments().constFirst());
    });
}

std::optional<ColorScheme> PortalColorScheme::fromPortalValue(uint value) {
    switch (value) {
    case 1:
        return ColorScheme::Dark;
    case 2:
        return ColorScheme::Light;
    default:
        return std::nullopt;
    }
}

void PortalColorScheme::onSettingChanged(const QDBusMessage& message) {
    const QList<QVariant> args = message.arguments();
    // The portal announces every setting through this signal, so only a three-argument message for
    // the appearance namespace and colour-scheme key is taken.
    if (args.size() == 3 && args.at(0).toString() == appearanceNamespace &&
        args.at(1).toString() == colorSchemeKey)
        update(args.at(2));
}

void PortalColorScheme::update(const QVariant& raw) {
    const QVariant value = unwrap(raw);
    bool ok = false;
    // A value that does not convert to an unsigned number counts the same as "no preference".
    const uint number = value.toUInt(&ok);
    const std::optional<ColorScheme> next = ok ? fromPortalValue(number) : std::nullopt;
    // Optionals compare by presence and value, so Dark after Dark, or empty after empty, emits
    // nothing; a change from Dark to empty does emit.
    if (next == m_current)
        return;
    m_current = next;
    Q_EMIT changed();
}
