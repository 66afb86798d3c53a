#pragma once

#include "models/Organization.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>

#include <optional>

class AppState;
class OrganizationService;

// The settings screen's workspace names: copied out of the current workspace
// when the screen starts and whenever another workspace becomes current, and
// saved back by those who manage the project.
class SettingsViewModel : public QObject {
    Q_OBJECT
public:
    SettingsViewModel(OrganizationService& service, AppState& state, QObject* parent = nullptr);

    const QString& orgName() const { return m_orgName; }
    void setOrgName(const QString& name);
    const QString& companyName() const { return m_companyName; }
    void setCompanyName(const QString& name);
    bool isSaving() const { return m_isSaving; }
    const std::optional<QString>& status() const { return m_status; }
    const std::optional<QString>& error() const { return m_error; }

    // Owners, admins and project managers; nobody without a membership.
    bool canSave() const;

    // Fills the names from the current workspace and from then on refills
    // them only when a workspace with another id becomes current, so a save
    // or a refresh of the same workspace keeps what the user typed.
    void start();

    // Saves the names into the workspace current at the call; nothing without
    // one. Never fails: a failure ends in `error`. Runs to its end even when
    // the screen goes away, so the saved workspace still reaches the state.
    QCoro::Task<void> save();

    // The name without surrounding spaces and tabs; the company name as typed,
    // or none (left as stored) when it holds nothing but spaces and tabs.
    static QString nameToSend(const QString& typed);
    static std::optional<QString> companyNameToSend(const QString& typed);

    static inline const QString kSaved = QStringLiteral("Saved.");

Q_SIGNALS:
    void fieldsChanged();
    void savingChanged();
    void outcomeChanged();
    void canSaveChanged();

private:
    void follow();
    void fill(const Organization& organization);
    void setSaving(bool saving);
    void setOutcome(std::optional<QString> status, std::optional<QString> error);

    OrganizationService& m_service;
    QPointer<AppState> m_state;
    std::optional<QUuid> m_filledId;
    bool m_started = false;
    QString m_orgName;
    QString m_companyName;
    bool m_isSaving = false;
    std::optional<QString> m_status;
    std::optional<QString> m_error;
};
