/*
 * Builds the settings page as a scrolling column of five cards (workspace names, theme, account,
 * danger zone and about) and keeps them in step with the app state and a settings view model. The
 * constructor looks up the state and services through the parent, builds every widget, then
 * connects signals and renders once, so each render method can rely on the widgets existing. Field
 * edits flow into the view model, whose signals flow back into renderFields and renderSaveRow,
 * while theme and account rows follow AppState signals. The view model is started on first show,
 * and account deletion runs through AccountDeletion behind a DeleteAccountSheet opened on demand.
 */
#include "features/settings/SettingsView.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "app/UrlOpener.h"
#include "auth/LinkButton.h"
#include "components/FormParts.h"
#include "components/ProminentButton.h"
#include "components/SectionHeader.h"
#include "components/Spinner.h"
#include "components/records/SegmentedPicker.h"
#include "config/Config.h"
#include "features/settings/AccountDeletion.h"
#include "features/settings/DeleteAccountSheet.h"
#include "features/settings/SettingsViewModel.h"
#include "models/Enumeration.h"
#include "models/Role.h"
#include "services/AuthService.h"
#include "services/OrganizationService.h"
#include "theme/Brand.h"
#include "theme/BrandCard.h"
#include "theme/BrandLabel.h"
#include "theme/BrandTextButton.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The page's outer padding and the gap between cards.
constexpr int kPadding = 28;
constexpr int kCardSpacing = 20;

// The themes in the order the picker shows them.
constexpr AppTheme kThemes[] = {AppTheme::System, AppTheme::Light, AppTheme::Dark};

// A label in the headline font, used as each card's title.
QLabel* headline(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setFont(Fonts::headline());
    return label;
}

// A card holding a column of parts `spacing` apart.
std::pair<BrandCard*, QVBoxLayout*> card(int spacing, QWidget* parent) {
    // The content widget is made without a parent and handed to BrandCard along with the card's
    // parent. The caller gets the column back so it can add parts straight into the card.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return {new BrandCard(content, parent), column};
}

// Appends a left-aligned label/value form to the column and returns it, so single rows can later
// be hidden with setRowVisible.
QFormLayout* labelledRows(QVBoxLayout* column) {
    auto* rows = new QFormLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setHorizontalSpacing(14);
    rows->setLabelAlignment(Qt::AlignLeft);
    column->addLayout(rows);
    return rows;
}

} // namespace

SettingsView::SettingsView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsView"));
    // When no state is found, neither a view model nor a deletion object is made. Save then stays
    // disabled and Delete My Account does nothing.
    m_state = AppState::of(parent);
    m_services = AppServices::of(parent);
    if (m_state) {
        // Injected services win; when one is missing, the shared instance is used, so an
        // AppServices carrying only one of the two still works.
        OrganizationService& organizations =
            m_services && m_services->organizations ? *m_services->organizations
                                                    : OrganizationService::shared();
        AuthService& account =
            m_services && m_services->account ? *m_services->account : AuthService::shared();
        m_vm = new SettingsViewModel(organizations, *m_state, this);
        m_deletion = new AccountDeletion(account, *m_state, this);
    }

    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    column->setSpacing(kCardSpacing);
    column->addWidget(new SectionHeader(QStringLiteral("Workspace Settings"),
                                        QStringLiteral("Branding and workspace details."),
                                        nullptr, page));
    // The cards are built before the connections and first renders below, because the render
    // methods write into the widgets these builders store.
    column->addWidget(buildOrganizationCard());
    column->addWidget(buildAppearanceCard());
    column->addWidget(buildAccountCard());
    column->addWidget(buildDangerCard());
    column->addWidget(buildAboutCard());
    column->addStretch(1);

    auto* scroll = new QScrollArea(this);
    // The page is resizable so it stretches to the viewport's width. The vertical bar is always
    // shown, so the available width does not jump when the content starts to overflow.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(page);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    if (m_vm) {
        // All four view-model signals that touch the save row go to one render, which redraws
        // button, spinner, status and error together.
        connect(m_vm, &SettingsViewModel::fieldsChanged, this, &SettingsView::renderFields);
        connect(m_vm, &SettingsViewModel::savingChanged, this, &SettingsView::renderSaveRow);
        connect(m_vm, &SettingsViewModel::outcomeChanged, this, &SettingsView::renderSaveRow);
        connect(m_vm, &SettingsViewModel::canSaveChanged, this, &SettingsView::renderSaveRow);
    }
    if (m_state) {
        connect(m_state, &AppState::themeChanged, this, &SettingsView::renderTheme);
        connect(m_state, &AppState::currentUserChanged, this, &SettingsView::renderAccount);
        connect(m_state, &AppState::membershipChanged, this, &SettingsView::renderAccount);
    }
    // First render. renderFields is left out because the fields are filled only once the view
    // model starts on first show and emits fieldsChanged.
    renderSaveRow();
    renderTheme();
    renderAccount();
}

QLabel* SettingsView::statusLabel() const {
    return m_status;
}

QLabel* SettingsView::errorLabel() const {
    return m_error;
}

void SettingsView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Starts the view model on the first show only; later shows, and views without a view model,
    // skip it.
    if (m_shownOnce || !m_vm)
        return;
    m_shownOnce = true;
    m_vm->start();
}

QWidget* SettingsView::buildOrganizationCard() {
    auto [box, column] = card(14, this);
    QWidget* content = box->content();
    column->addWidget(headline(QStringLiteral("Organization"), content));

    // Each field gets a caption above it. The line edit is returned so the caller can store and
    // connect it.
    auto addField = [&](const QString& caption, const QString& placeholder, const QString& name) {
        auto* group = new QVBoxLayout;
        group->setSpacing(6);
        group->addWidget(FormParts::fieldCaption(caption, content));
        auto* field = new QLineEdit(content);
        field->setObjectName(name);
        field->setPlaceholderText(placeholder);
        group->addWidget(field);
        column->addLayout(group);
        return field;
    };
    m_orgName = addField(QStringLiteral("Workspace name"), QStringLiteral("Ternwhistle"),
                         QStringLiteral("orgNameField"));
    m_companyName = addField(QStringLiteral("Company name (shown on closeout PDFs)"),
                             QStringLiteral("Acme Security & Integrations"),
                             QStringLiteral("companyNameField"));
    if (m_vm) {
        // textEdited fires only for user edits, not for setText, so renderFields filling a field
        // never echoes back into the view model.
        connect(m_orgName, &QLineEdit::textEdited, m_vm, &SettingsViewModel::setOrgName);
        connect(m_companyName, &QLineEdit::textEdited, m_vm, &SettingsViewModel::setCompanyName);
    }

    auto* row = new QHBoxLayout;
    // Status and error share one row. The view model sets at most one of them per outcome, so at
    // most one is shown.
    m_status = new BrandLabel(QString(), Brand::success, content);
    m_status->setObjectName(QStringLiteral("saveStatus"));
    m_status->setFont(Fonts::caption());
    m_error = new BrandLabel(QString(), Brand::danger, content);
    m_error->setObjectName(QStringLiteral("saveError"));
    m_error->setFont(Fonts::caption());
    m_error->setWordWrap(true);
    const FormParts::BusyButton save = FormParts::busyButton(QStringLiteral("Save Changes"), content);
    m_save = save.button;
    m_save->setObjectName(QStringLiteral("saveChangesButton"));
    m_saveSpinner = save.spinner;
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (m_vm)
            m_vm->save();
    });
    m_save->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_save->setMinimumWidth(150);
    row->addWidget(m_status);
    // The error takes the stretch, so a long message wraps rather than pushing the save button
    // along the row.
    row->addWidget(m_error, 1);
    row->addStretch(1);
    row->addWidget(m_save);
    column->addLayout(row);
    return box;
}

QWidget* SettingsView::buildAppearanceCard() {
    auto [box, column] = card(12, this);
    column->addWidget(headline(QStringLiteral("Appearance"), box->content()));
    m_theme = new SegmentedPicker(
        QStringLiteral("Theme"),
        {QStringLiteral("Match System"), QStringLiteral("Light"), QStringLiteral("Dark")},
        box->content());
    m_theme->setObjectName(QStringLiteral("themePicker"));
    // The picker's index maps into kThemes. Indexes outside it, such as -1 for no selection, are
    // ignored.
    connect(m_theme, &SegmentedPicker::currentIndexChanged, this, [this](int index) {
        if (m_state && index >= 0 && index < int(std::size(kThemes)))
            m_state->setTheme(kThemes[index]);
    });
    auto* row = new QHBoxLayout;
    row->addWidget(m_theme);
    row->addStretch(1);
    column->addLayout(row);
    return box;
}

QWidget* SettingsView::buildAccountCard() {
    auto [box, column] = card(12, this);
    QWidget* content = box->content();
    column->addWidget(headline(QStringLiteral("Account"), content));
    // The rows start empty; renderAccount fills them and hides any row without a value.
    m_accountRows = labelledRows(column);
    m_email = FormParts::valueLabel(QStringLiteral("signedInEmail"), content);
    m_role = FormParts::valueLabel(QStringLiteral("membershipRole"), content);
    m_accountRows->addRow(QStringLiteral("Signed in as"), m_email);
    m_accountRows->addRow(QStringLiteral("Role"), m_role);

    auto* row = new QHBoxLayout;
    m_signOut = new BrandTextButton(QStringLiteral("Sign Out"), Brand::danger, content);
    m_signOut->setObjectName(QStringLiteral("signOutButton"));
    connect(m_signOut, &QPushButton::clicked, this, [this] {
        if (m_state)
            m_state->signOut();
    });
    m_webApp = new LinkButton(QStringLiteral("Open Web App"), content);
    m_webApp->setObjectName(QStringLiteral("openWebAppButton"));
    // Goes through open, which does nothing without an injected opener.
    connect(m_webApp, &QPushButton::clicked, this, [this] { open(Config::webAppURL()); });
    row->addWidget(m_signOut);
    row->addStretch(1);
    row->addWidget(m_webApp);
    column->addLayout(row);
    return box;
}

QWidget* SettingsView::buildDangerCard() {
    auto [box, column] = card(12, this);
    QWidget* content = box->content();
    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(6);
    auto* icon = new QLabel(content);
    icon->setPixmap(Icons::get(QStringLiteral("exclamationmark.triangle.fill"), Brand::danger)
                        .pixmap(14, 14));
    auto* title = new BrandLabel(QStringLiteral("Danger Zone"), Brand::danger, content);
    title->setFont(Fonts::headline());
    titleRow->addWidget(icon);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    column->addLayout(titleRow);
    auto* note = new QLabel(
        QStringLiteral("Deleting your account permanently removes your sign-in, plus any workspace "
                       "you solo-own and all of its sites, assets, punch items, turnover data, and "
                       "photos. This cannot be undone."),
        content);
    note->setWordWrap(true);
    note->setFont(Fonts::callout());
    note->setForegroundRole(QPalette::PlaceholderText);
    column->addWidget(note);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    m_deleteAccount = new BrandTextButton(QStringLiteral("Delete My Account…"), Brand::danger, content);
    m_deleteAccount->setObjectName(QStringLiteral("deleteMyAccountButton"));
    // Only opens the confirmation sheet; nothing is deleted from this button directly.
    connect(m_deleteAccount, &QPushButton::clicked, this, &SettingsView::openDeleteSheet);
    row->addWidget(m_deleteAccount);
    column->addLayout(row);
    return box;
}

QWidget* SettingsView::buildAboutCard() {
    auto [box, column] = card(12, this);
    QWidget* content = box->content();
    column->addWidget(headline(QStringLiteral("About"), content));
    m_aboutRows = labelledRows(column);
    auto* application = FormParts::valueLabel(QStringLiteral("applicationName"), content);
    application->setText(QStringLiteral("Ternwhistle"));
    m_aboutRows->addRow(QStringLiteral("Application"), application);
    // The version row exists only when a version is configured. Otherwise just Application and
    // Support are listed.
    if (!Config::version().isEmpty()) {
        auto* version = FormParts::valueLabel(QStringLiteral("version"), content);
        version->setText(Config::version());
        m_aboutRows->addRow(QStringLiteral("Version"), version);
    }
    auto* support = FormParts::valueLabel(QStringLiteral("supportEmail"), content);
    support->setText(Config::supportEmail());
    m_aboutRows->addRow(QStringLiteral("Support"), support);
    auto* links = new QHBoxLayout;
    auto* privacy = new LinkButton(QStringLiteral("Privacy Policy"), content);
    privacy->setObjectName(QStringLiteral("privacyButton"));
    auto* terms = new LinkButton(QStringLiteral("Terms of Service"), content);
    terms->setObjectName(QStringLiteral("termsButton"));
    connect(privacy, &QPushButton::clicked, this, [this] { open(Config::privacyURL()); });
    connect(terms, &QPushButton::clicked, this, [this] { open(Config::termsURL()); });
    links->addWidget(privacy);
    links->addWidget(terms);
    links->addStretch(1);
    column->addLayout(links);
    return box;
}

void SettingsView::open(const QUrl& url) {
    // Without services or an opener, the link buttons do nothing.
    if (m_services && m_services->opener)
        m_services->opener->open(url);
}

void SettingsView::openDeleteSheet() {
    // A missing deletion object means no state was found, so the button is inert.
    if (!m_deletion)
        return;
    // A sheet already open is asked to close before a new one replaces it in m_deleteSheet.
    if (m_deleteSheet)
        m_deleteSheet->close();
    const auto& user = m_state ? m_state->currentUser() : std::nullopt;
    // No user, or a user without an email, gives an empty address, and the sheet's warning then
    // names the account in general words.
    const QString email = user && user->email ? *user->email : QString();
    auto* sheet = new DeleteAccountSheet(email, this);
    m_deleteSheet = sheet;
    // Each connection uses the sheet as its context, so it is dropped when that sheet is destroyed
    // and a later sheet gets no updates meant for an old one.
    connect(sheet, &DeleteAccountSheet::confirmRequested, m_deletion, &AccountDeletion::run);
    connect(m_deletion, &AccountDeletion::workingChanged, sheet,
            [this, sheet] { sheet->setWorking(m_deletion->isWorking()); });
    connect(m_deletion, &AccountDeletion::errorChanged, sheet,
            [this, sheet] { sheet->setError(m_deletion->error()); });
    // A finished deletion accepts the sheet, which closes and frees it. A refusal arrives through
    // errorChanged instead and leaves the sheet open.
    connect(m_deletion, &AccountDeletion::deleted, sheet, &QDialog::accept);
    // Syncs with a deletion that may already be running, so in that case the sheet opens locked.
    sheet->setWorking(m_deletion->isWorking());
    // open() shows the sheet window-modal without blocking this call.
    sheet->open();
}

void SettingsView::renderFields() {
    // Only what the view model changed itself: the user's own edits are
    // already in the fields, and resetting them would move the cursor.
    if (m_orgName->text() != m_vm->orgName())
        m_orgName->setText(m_vm->orgName());
    if (m_companyName->text() != m_vm->companyName())
        m_companyName->setText(m_vm->companyName());
}

void SettingsView::renderSaveRow() {
    // Save needs a view model, a role that may save, and no save already running. While saving,
    // the button is off and the spinner shows.
    const bool saving = m_vm && m_vm->isSaving();
    m_save->setEnabled(m_vm && m_vm->canSave() && !saving);
    m_saveSpinner->setVisible(saving);
    // Each label is shown only while its value is present; an empty optional clears and hides it.
    const std::optional<QString> status = m_vm ? m_vm->status() : std::nullopt;
    const std::optional<QString> error = m_vm ? m_vm->error() : std::nullopt;
    m_status->setText(status.value_or(QString()));
    m_status->setVisible(status.has_value());
    m_error->setText(error.value_or(QString()));
    m_error->setVisible(error.has_value());
}

void SettingsView::renderTheme() {
    if (!m_state)
        return;
    // The theme's position in kThemes is the picker index, so Dark gives 2.
    const auto* found = std::find(std::begin(kThemes), std::end(kThemes), m_state->theme());
    const int index = int(found - std::begin(kThemes));
    // The index is set only on a change, so a theme that came from the picker itself does not set
    // the picker again.
    if (m_theme->currentIndex() != index)
        m_theme->setCurrentIndex(index);
}

void SettingsView::renderAccount() {
    const auto& user = m_state ? m_state->currentUser() : std::nullopt;
    // The email row is hidden when there is no user or the user has no email.
    const bool hasEmail = user && user->email;
    m_email->setText(hasEmail ? *user->email : QString());
    m_accountRows->setRowVisible(m_email, hasEmail);
    const auto& membership = m_state ? m_state->membership() : std::nullopt;
    // The role row follows the membership: no membership hides it.
    m_role->setText(membership ? displayName(membership->role) : QString());
    m_accountRows->setRowVisible(m_role, membership.has_value());
}
