#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class OrganizationService;

// Workspace onboarding's form: one name, the running creation and its error.
class OnboardingViewModel : public QObject {
    Q_OBJECT
public:
    OnboardingViewModel(OrganizationService& organizations, AppState* state,
                        QObject* parent = nullptr);

    const QString& orgName() const { return m_orgName; }
    bool isWorking() const { return m_isWorking; }
    const std::optional<QString>& errorMessage() const { return m_errorMessage; }

    void setOrgName(const QString& name);
    // The name without surrounding blanks and line breaks.
    QString trimmedName() const { return m_orgName.trimmed(); }
    bool canCreate() const { return !m_isWorking && !trimmedName().isEmpty(); }

    // Creates the first workspace under the trimmed name, then has the state
    // load it; returns at once.
    void create();
    void signOut();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<void> run(QString name);

    OrganizationService& m_organizations;
    QPointer<AppState> m_state;
    QString m_orgName;
    bool m_isWorking = false;
    std::optional<QString> m_errorMessage;
    // The message is a failed workspace load's, not a failed creation's.
    bool m_errorIsLoad = false;
};
