/*
 * Builds a centred column of widgets between two equal stretches: an optional brand icon, a
 * heading, the name field, an error label, a busy button and a sign-out link. The view owns an
 * OnboardingViewModel. User actions reach the model through signal connections, and every
 * changed() reruns render, which copies the model's state into the widgets. The model is the only
 * source of truth: render writes the field, the error, the spinner and the button's enabled state
 * from it.
 */
#include "auth/OrganizationOnboardingView.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "auth/BoundedWrapLabel.h"
#include "auth/LinkButton.h"
#include "components/FormParts.h"
#include "components/ProminentButton.h"
#include "components/Spinner.h"
#include "theme/Brand.h"
#include "theme/Branding.h"
#include "theme/Fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QVBoxLayout>

OrganizationOnboardingView::OrganizationOnboardingView(QWidget* parent) : QWidget(parent) {
    // The services are found through the parent, so this constructor needs a parent that leads to
    // them; Q_ASSERT only checks this in debug builds.
    AppServices* services = AppServices::of(parent);
    Q_ASSERT(services != nullptr && services->organizations != nullptr);
    m_model = new OnboardingViewModel(*services->organizations, services->state, this);
    build();
}

OrganizationOnboardingView::OrganizationOnboardingView(OrganizationService& organizations,
                                                       AppState* state, QWidget* parent)
    : QWidget(parent) {
    m_model = new OnboardingViewModel(organizations, state, this);
    build();
}

void OrganizationOnboardingView::build() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(24);
    layout->addStretch(1);

    const QImage image = Branding::image(QString::fromLatin1(Branding::iconName));
    if (!image.isNull()) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("brandImage"));
        // The image is scaled to 96×96 logical pixels times the screen ratio and tagged with that
        // ratio. For example, at ratio 2 it becomes 192×192 device pixels, which still shows at 96
        // logical pixels but sharp.
        const qreal ratio = devicePixelRatioF();
        QPixmap pixmap = QPixmap::fromImage(
            image.scaled(QSize(96, 96) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(ratio);
        icon->setPixmap(pixmap);
        layout->addWidget(icon, 0, Qt::AlignHCenter);
    }

    auto* heading = new QVBoxLayout;
    heading->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Name your workspace"), this);
    title->setFont(Fonts::system(28, QFont::Bold));
    heading->addWidget(title, 0, Qt::AlignHCenter);
    auto* subtitle = new BoundedWrapLabel(
        QStringLiteral(
            "Your workspace holds your sites, assets, and team. You can add more later."),
        this);
    subtitle->setObjectName(QStringLiteral("subtitle"));
    subtitle->setFont(Fonts::subheadline());
    subtitle->setForegroundRole(QPalette::PlaceholderText);
    subtitle->setAlignment(Qt::AlignHCenter);
    // The same cap as the field below. BoundedWrapLabel reports its height for this width, so the
    // wrapped lines are not cut off.
    subtitle->setMaximumWidth(420);
    heading->addWidget(subtitle, 0, Qt::AlignHCenter);
    layout->addLayout(heading);

    auto* field = new QVBoxLayout;
    field->setSpacing(8);
    field->addWidget(FormParts::fieldCaption(QStringLiteral("Company or workspace name"), this));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("orgName"));
    m_name->setPlaceholderText(QStringLiteral("Acme Security & Integrations"));
    m_name->setFixedWidth(420);
    field->addWidget(m_name);
    auto* fieldBox = new QWidget(this);
    fieldBox->setLayout(field);
    // With no margins, the caption and the field line up with the box's edges under the centred
    // heading.
    field->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(fieldBox, 0, Qt::AlignHCenter);

    m_error = new BoundedWrapLabel(QString(), this);
    m_error->setObjectName(QStringLiteral("error"));
    // Plain text, so a message from the service is shown literally and never read as markup.
    m_error->setTextFormat(Qt::PlainText);
    m_error->setAlignment(Qt::AlignHCenter);
    m_error->setMaximumWidth(420);
    m_error->setFont(Fonts::callout());
    layout->addWidget(m_error, 0, Qt::AlignHCenter);

    const FormParts::BusyButton create =
        FormParts::busyButton(QStringLiteral("Create Workspace"), this);
    m_create = create.button;
    m_spinner = create.spinner;
    m_create->setObjectName(QStringLiteral("create"));
    m_create->setFixedWidth(220);
    layout->addWidget(m_create, 0, Qt::AlignHCenter);

    m_signOut = new LinkButton(QStringLiteral("Sign out"), this);
    m_signOut->setObjectName(QStringLiteral("signOut"));
    layout->addWidget(m_signOut, 0, Qt::AlignHCenter);
    layout->addStretch(1);

    // textEdited fires only on user edits, not on setText, so render writing the field does not
    // feed back into setOrgName.
    connect(m_model, &OnboardingViewModel::changed, this, &OrganizationOnboardingView::render);
    connect(m_name, &QLineEdit::textEdited, m_model, &OnboardingViewModel::setOrgName);
    connect(m_create, &QPushButton::clicked, m_model, &OnboardingViewModel::create);
    connect(m_signOut, &QPushButton::clicked, m_model, &OnboardingViewModel::signOut);
    // The first render hides the empty error and disables Create until a non-blank name is typed.
    render();
}

void OrganizationOnboardingView::render() {
    const OnboardingViewModel& m = *m_model;
    // Writes only when the text differs, because setText while the user types would move the caret
    // to the end.
    if (m_name->text() != m.orgName())
        m_name->setText(m.orgName());
    m_error->setVisible(m.errorMessage().has_value());
    m_error->setText(m.errorMessage().value_or(QString()));
    QPalette palette = m_error->palette();
    // The danger colour is resolved against this widget on every render, so it follows palette
    // changes (see changeEvent).
    palette.setColor(QPalette::WindowText, Brand::danger.resolve(this));
    m_error->setPalette(palette);
    m_spinner->setVisible(m.isWorking());
    m_create->setEnabled(m.canCreate());
}

void OrganizationOnboardingView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // m_error is still null when a palette change arrives before build has run, and render would
    // dereference it.
    if (event->type() == QEvent::PaletteChange && m_error != nullptr)
        render();
}
