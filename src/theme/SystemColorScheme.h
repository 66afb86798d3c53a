#pragma once

#include "theme/Brand.h"

#include <QObject>

#include <optional>

#include <QDBusMessage>

// The desktop's colour-scheme preference, where the desktop states one.
class SystemColorScheme : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Absent while the desktop has not answered or states no preference.
    virtual std::optional<ColorScheme> current() const = 0;

Q_SIGNALS:
    void changed();
};

// Reads and follows the freedesktop appearance setting through the settings
// portal on the session bus. Asks asynchronously: a missing or slow portal must
// never hold up the first window.
class PortalColorScheme : public SystemColorScheme {
    Q_OBJECT
public:
    explicit PortalColorScheme(QObject* parent = nullptr);

    std::optional<ColorScheme> current() const override { return m_current; }

    // The portal's "color-scheme" value: 1 prefers dark, 2 prefers light, 0 (no
    // preference) and anything unknown state nothing.
    static std::optional<ColorScheme> fromPortalValue(uint value);

private Q_SLOTS:
    void onSettingChanged(const QDBusMessage& message);

private:
    void update(const QVariant& value);

    std::optional<ColorScheme> m_current;
};
