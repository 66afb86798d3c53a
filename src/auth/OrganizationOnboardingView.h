#pragma once

#include "auth/OnboardingViewModel.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class ProminentButton;
class Spinner;

// Asks a signed-in user without a workspace to name their first one.
class OrganizationOnboardingView : public QWidget {
    Q_OBJECT
public:
    // Finds the state and the workspace service through its window.
    explicit OrganizationOnboardingView(QWidget* parent = nullptr);
    OrganizationOnboardingView(OrganizationService& organizations, AppState* state,
                               QWidget* parent = nullptr);

    OnboardingViewModel& model() const { return *m_model; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void build();
    void render();

    OnboardingViewModel* m_model = nullptr;
    QLineEdit* m_name = nullptr;
    QLabel* m_error = nullptr;
    ProminentButton* m_create = nullptr;
    Spinner* m_spinner = nullptr;
    QPushButton* m_signOut = nullptr;
};
