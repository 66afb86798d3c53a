/*
 * Builds a fixed-size preferences panel with two tabs. General holds a three-way exclusive theme
 * selector; Account holds a form of e-mail, workspace and role with a Sign Out button. Clicks
 * write straight to AppState through setTheme and signOut. AppState's change signals come back
 * through renderTheme, which checks the matching segment, and renderAccount, which fills or hides
 * the form rows. applyColors paints the checked segment in the brand colour and the Sign Out label
 * in the danger colour, both on each theme render and on each palette change.
 */
#include "shell/preferences/PreferencesView.h"

#include "app/AppState.h"
#include "components/FormParts.h"
#include "models/Enumeration.h"
#include "models/Role.h"
#include "theme/Brand.h"
#include "theme/Icons.h"

#include <QButtonGroup>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

PreferencesView::PreferencesView(AppState& state, QWidget* parent)
    : QWidget(parent), m_state(&state) {
    auto* layout = new QVBoxLayout(this);
    m_tabs = new QTabWidget(this);
    // A fixed size, so switching tabs never resizes the window.
    m_tabs->setFixedSize(480, 320);
    m_tabs->addTab(buildGeneral(), Icons::get(QStringLiteral("gearshape")),
                   QStringLiteral("General"));
    m_tabs->addTab(buildAccount(), Icons::get(QStringLiteral("person.crop.circle")),
                   QStringLiteral("Account"));
    m_tabs->setCurrentIndex(0);
    layout->addWidget(m_tabs);

    // Connected before the first render, and both renders then run once so the view starts in step
    // with the state.
    connect(&state, &AppState::themeChanged, this, &PreferencesView::renderTheme);
    connect(&state, &AppState::currentUserChanged, this, &PreferencesView::renderAccount);
    connect(&state, &AppState::organizationChanged, this, &PreferencesView::renderAccount);
    connect(&state, &AppState::membershipChanged, this, &PreferencesView::renderAccount);
    renderTheme();
    renderAccount();
}

QWidget* PreferencesView::buildGeneral() {
    auto* page = new QWidget(this);
    auto* form = new QFormLayout(page);
    auto* segments = new QWidget(page);
    auto* row = new QHBoxLayout(segments);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_themes = new QButtonGroup(page);
    m_themes->setExclusive(true);
    // Button ids are the AppTheme values cast to int, so idClicked and renderTheme convert between
    // them with no lookup table.
    const std::pair<AppTheme, QString> choices[] = {
        {AppTheme::System, QStringLiteral("Match System")},
        {AppTheme::Light, QStringLiteral("Light")},
        {AppTheme::Dark, QStringLiteral("Dark")},
    };
    for (const auto& [theme, label] : choices) {
        auto* button = new QPushButton(label, segments);
        button->setCheckable(true);
        button->setAutoDefault(false);
        // Named from the theme's raw value, giving each segment a distinct object name.
        button->setObjectName(QStringLiteral("theme-") + AppState::themeRawValue(theme));
        m_themes->addButton(button, static_cast<int>(theme));
        row->addWidget(button);
    }
    // Only stores the choice. Recolouring the segments follows when themeChanged reaches
    // renderTheme.
    connect(m_themes, &QButtonGroup::idClicked, this, [this](int id) {
        if (m_state)
            m_state->setTheme(static_cast<AppTheme>(id));
    });
    form->addRow(QStringLiteral("Appearance"), segments);
    return page;
}

QWidget* PreferencesView::buildAccount() {
    auto* page = new QWidget(this);
    m_accountForm = new QFormLayout(page);
    m_email = FormParts::valueLabel(QStringLiteral("email"), page);
    m_workspace = FormParts::valueLabel(QStringLiteral("workspace"), page);
    m_role = FormParts::valueLabel(QStringLiteral("role"), page);
    m_accountForm->addRow(QStringLiteral("Signed in as"), m_email);
    m_accountForm->addRow(QStringLiteral("Workspace"), m_workspace);
    m_accountForm->addRow(QStringLiteral("Role"), m_role);
    m_signOut = new QPushButton(QStringLiteral("Sign Out"), page);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    m_signOut->setAutoDefault(false);
    // A widget-only row spans both form columns; the alignment below keeps the button at its
    // natural width on the left.
    m_accountForm->addRow(m_signOut);
    m_accountForm->setAlignment(m_signOut, Qt::AlignLeft);
    connect(m_signOut, &QPushButton::clicked, this, [this] {
        if (m_state)
            m_state->signOut();
    });
    return page;
}

void PreferencesView::renderTheme() {
    if (!m_state)
        return;
    // button() returns null for an id with no button, so a theme outside the three leaves the
    // current check as it is.
    if (QAbstractButton* button = m_themes->button(static_cast<int>(m_state->theme())))
        button->setChecked(true);
    // Runs after the check, because applyColors colours whichever button is checked at that
    // moment.
    applyColors();
}

void PreferencesView::applyColors() {
    // Returns until both pages are built, because changeEvent may call it earlier.
    if (m_themes == nullptr || m_signOut == nullptr)
        return;
    // The style draws a checked push button only a shade darker; the chosen
    // segment takes the accent so the current theme reads at a glance.
    const QPalette base = palette();
    for (QAbstractButton* button : m_themes->buttons()) {
        QPalette p = base;
        if (button->isChecked()) {
            // Past what the label needs: the style lightens a button's
            // colour before it fills it.
            const Brand::FilledColors colors = Brand::filled(
                Brand::primary.resolve(this), Brand::schemeOf(this), 1.3 * Brand::textContrast);
            p.setColor(QPalette::Button, colors.fill);
            p.setColor(QPalette::ButtonText, colors.ink);
        }
        // Every button gets a palette, so a segment unchecked since the last call returns to the
        // base colours.
        button->setPalette(p);
    }
    QPalette signOut = base;
    // The danger colour is moved until it reads against the button face, for either scheme.
    signOut.setColor(QPalette::ButtonText, Brand::buttonText(Brand::danger.resolve(this), signOut));
    m_signOut->setPalette(signOut);
}

void PreferencesView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // When Appearance swaps the application palette, the branded colours are derived again from
    // the new scheme.
    if (event->type() == QEvent::PaletteChange)
        applyColors();
}

// Each row is hidden when its value is missing, so a user with no workspace sees only "Signed in
// as", "Role" if there is one, and Sign Out.
void PreferencesView::renderAccount() {
    if (!m_state)
        return;
    const auto& user = m_state->currentUser();
    // An e-mail that is set but empty still shows its row, unlike the footer, which also checks
    // for emptiness.
    const bool hasEmail = user && user->email;
    m_email->setText(hasEmail ? *user->email : QString());
    m_accountForm->setRowVisible(m_email, hasEmail);

    const auto& organization = m_state->organization();
    m_workspace->setText(organization ? organization->displayName() : QString());
    m_accountForm->setRowVisible(m_workspace, organization.has_value());

    const auto& membership = m_state->membership();
    m_role->setText(membership ? displayName(membership->role) : QString());
    m_accountForm->setRowVisible(m_role, membership.has_value());
}
