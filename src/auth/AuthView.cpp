/*
 * Builds the sign-in screen: a fixed dark branding panel on the left and a form on the right whose
 * title, fields, messages and links follow an AuthViewModel. User edits and button presses flow
 * into the model, and its changed signal calls render, which copies the model back into the
 * widgets. When the window's services hold a KeyringStatus, it drives an extra line under the
 * form. The footer's colours are built into rich text, so the footer is rebuilt whenever the
 * palette changes.
 */
#include "auth/AuthView.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "auth/AccountGateway.h"
#include "auth/LinkButton.h"
#include "backend/KeyringStatus.h"
#include "components/FormParts.h"
#include "components/ProminentButton.h"
#include "components/Spinner.h"
#include "theme/Brand.h"
#include "theme/BrandIconBadge.h"
#include "theme/BrandLabel.h"
#include "theme/Fonts.h"
#include "theme/Icons.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace {

// Light ink for text on the dark panel; callers dim it by alpha for secondary lines.
const QColor kInk(0xF5, 0xF4, 0xF1);
const QColor kAmber(0xD9, 0x77, 0x06);

// The colour is taken by value, so the caller's colour is untouched. alpha runs from 0 to 1.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(alpha);
    return color;
}

// The fixed dark panel: same colours in both themes.
class BrandingPanel : public QWidget {
public:
    // The fixed width means all extra window width goes to the form panel.
    explicit BrandingPanel(QWidget* parent) : QWidget(parent) { setFixedWidth(520); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(rect());
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        gradient.setColorAt(0, QColor(0x0F, 0x1B, 0x2F));
        gradient.setColorAt(1, QColor(0x17, 0x30, 0x4A));
        painter.fillRect(rect(), gradient);
        // A soft amber glow centred off the bottom-trailing corner; a radial
        // fade stands in for the blurred circle.
        const QPointF centre(width() + 100 - 180, height() + 120 - 180);
        // The gradient radius equals the ellipse's 240, so the fade reaches full transparency
        // exactly at the drawn edge.
        QRadialGradient glow(centre, 180 + 60);
        glow.setColorAt(0, withAlpha(kAmber, 0.18));
        glow.setColorAt(0.7, withAlpha(kAmber, 0.12));
        glow.setColorAt(1, withAlpha(kAmber, 0.0));
        painter.setPen(Qt::NoPen);
        painter.setBrush(glow);
        painter.drawEllipse(centre, 240, 240);
    }
};

// Colours come through the palette rather than a stylesheet. Plain text keeps any string literal.
QLabel* inkLabel(const QString& text, const QFont& font, qreal alpha, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, withAlpha(kInk, alpha));
    label->setPalette(palette);
    return label;
}

QWidget* featureBullet(const QString& icon, const QString& text, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    auto* badge = new QLabel(row);
    // The 14px border radius is half the 28px side, which turns the badge into a circle.
    badge->setFixedSize(28, 28);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(Icons::pixmap(icon, QSize(16, 16), kAmber, row->devicePixelRatioF()));
    badge->setStyleSheet(QStringLiteral("background: rgba(217,119,6,46); border-radius: 14px;"));
    layout->addWidget(badge);
    layout->addWidget(inkLabel(text, Fonts::subheadline(), 0.92, row));
    layout->addStretch(1);
    return row;
}

// Puts the caption above the control in a box without margins, so the fields line up with the
// column's other rows.
QWidget* labeledField(const QString& label, QWidget* control, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    layout->addWidget(FormParts::fieldCaption(label, box));
    layout->addWidget(control);
    return box;
}

} // namespace

AuthView::AuthView(QWidget* parent) : QWidget(parent) {
    AppServices* services = AppServices::of(parent);
    // Q_ASSERT checks only in debug builds. The parent must be in a window whose services carry an
    // account gateway, or the next line dereferences null.
    Q_ASSERT(services != nullptr && services->accountGateway != nullptr);
    // The model is parented to the view and dies with it.
    m_model = new AuthViewModel(*services->accountGateway, services->state, this);
    build();
}

AuthView::AuthView(AccountGateway& accounts, AppState* state, QWidget* parent) : QWidget(parent) {
    m_model = new AuthViewModel(accounts, state, this);
    build();
}

AuthView::~AuthView() = default;

void AuthView::build() {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildBrandingPanel());
    // Only the form panel stretches, so widening the window widens the form.
    layout->addWidget(buildFormPanel(), 1);

    // The connections need the widgets, so they come after both panels are built.
    connect(m_model, &AuthViewModel::changed, this, &AuthView::render);
    // textEdited fires only for user edits, not for setText in render, so pushing the model back
    // into the fields cannot loop.
    connect(m_email, &QLineEdit::textEdited, m_model, &AuthViewModel::setEmail);
    connect(m_password, &QLineEdit::textEdited, m_model, &AuthViewModel::setPassword);
    connect(m_primary, &QPushButton::clicked, m_model, &AuthViewModel::submit);
    connect(m_forgot, &QPushButton::clicked, m_model,
            [this] { m_model->switchMode(AuthViewModel::Mode::Reset); });
    connect(m_createAccount, &QPushButton::clicked, m_model,
            [this] { m_model->switchMode(AuthViewModel::Mode::SignUp); });
    connect(m_back, &QPushButton::clicked, m_model,
            [this] { m_model->switchMode(AuthViewModel::Mode::SignIn); });
    // bindKeyring uses m_primary and m_keyringLine, so it must follow the panels. A window without
    // services gives null, and the keyring line stays hidden.
    const AppServices* services = AppServices::of(this);
    bindKeyring(services ? services->keyring : nullptr);
    render();
}

void AuthView::bindKeyring(KeyringStatus* keyring) {
    m_keyring = keyring;
    if (keyring) {
        connect(keyring, &KeyringStatus::waitingChanged, this, &AuthView::renderKeyring);
        connect(keyring, &KeyringStatus::becameUnavailable, this, &AuthView::renderKeyring);
        // Read before the sign-in it concerns: the shell need not say it again.
        // A refusal that only comes while the sign-in is being kept is left
        // for the shell, since this screen is about to go.
        connect(m_primary, &QPushButton::clicked, keyring, [this] {
            // m_keyring is a QPointer, so it reads null once the keyring is gone. isHidden shows
            // whether the user could have seen the line when they pressed.
            if (m_keyring && m_keyring->notice() && !m_keyringLine->isHidden())
                m_keyring->markNoticeSaid();
        });
    }
    renderKeyring();
}

void AuthView::renderKeyring() {
    std::optional<QString> text;
    if (m_keyring) {
        text = m_keyring->notice();
        // A notice wins over the waiting text. With neither, text stays empty and the line hides.
        if (!text && m_keyring->isWaiting())
            text = QStringLiteral("Waiting for the keyring\u2026 Unlock it in the desktop's "
                                  "prompt to keep your sign-in on this computer.");
    }
    m_keyringLine->setText(text.value_or(QString()));
    m_keyringLine->setVisible(text.has_value());
}

QWidget* AuthView::buildBrandingPanel() {
    auto* panel = new BrandingPanel(this);
    panel->setObjectName(QStringLiteral("brandingPanel"));
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(40, 40, 40, 40);
    layout->setSpacing(18);

    auto* wordmarkRow = new QHBoxLayout;
    wordmarkRow->setSpacing(14);
    wordmarkRow->addWidget(new BrandIconBadge(44, panel));
    QFont wordmarkFont = Fonts::tracked(Fonts::system(30, QFont::Black), 2.5);
    wordmarkRow->addWidget(inkLabel(QStringLiteral("TERNWHISTLE"), wordmarkFont, 1.0, panel));
    wordmarkRow->addStretch(1);
    layout->addLayout(wordmarkRow);
    layout->addWidget(inkLabel(QStringLiteral("Job documentation your whole crew can trust."),
                               Fonts::title3(), 0.85, panel));
    layout->addStretch(1);

    auto* bullets = new QVBoxLayout;
    bullets->setSpacing(10);
    bullets->addWidget(featureBullet(QStringLiteral("checklist"),
                                     QStringLiteral("Punch lists tied to assets and sites"),
                                     panel));
    bullets->addWidget(featureBullet(QStringLiteral("photo.stack"),
                                     QStringLiteral("Photo documentation with verification"),
                                     panel));
    bullets->addWidget(featureBullet(QStringLiteral("doc.text"),
                                     QStringLiteral("Branded PDF turnover packages"), panel));
    layout->addLayout(bullets);
    return panel;
}

QWidget* AuthView::buildFormPanel() {
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("formPanel"));
    auto* outer = new QVBoxLayout(panel);
    // Only the sides are padded; vertical placement comes from the stretches in the column.
    outer->setContentsMargins(56, 0, 56, 0);
    // The column takes the panel's whole width inside the padding, so the
    // fields and the button grow with the window.
    auto* column = new QWidget(panel);
    column->setObjectName(QStringLiteral("formColumn"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(18);
    outer->addWidget(column, 1);

    // This stretch and the one before the footer centre the form vertically.
    layout->addStretch(1);
    m_title = new QLabel(column);
    m_title->setObjectName(QStringLiteral("title"));
    m_title->setFont(Fonts::system(22, QFont::Bold));
    layout->addWidget(m_title);
    m_subtitle = new QLabel(column);
    m_subtitle->setObjectName(QStringLiteral("subtitle"));
    m_subtitle->setFont(Fonts::subheadline());
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(m_subtitle);

    auto* fields = new QVBoxLayout;
    fields->setSpacing(12);
    m_email = new QLineEdit(column);
    m_email->setObjectName(QStringLiteral("email"));
    m_email->setPlaceholderText(QStringLiteral("you@company.com"));
    // These hints ask on-screen keyboards for email characters, with no prediction or automatic
    // capitals.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoPredictiveText |
                                 Qt::ImhNoAutoUppercase);
    fields->addWidget(labeledField(QStringLiteral("Email"), m_email, column));
    m_password = new QLineEdit(column);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setPlaceholderText(QString(8, QChar(0x2022)));
    m_password->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                    Qt::ImhNoPredictiveText);
    // The row is kept, not just the field, so render can hide the caption together with the field.
    m_passwordRow = labeledField(QStringLiteral("Password"), m_password, column);
    fields->addWidget(m_passwordRow);
    layout->addLayout(fields);

    m_error = new BrandLabel(QString(), Brand::danger, column);
    m_error->setObjectName(QStringLiteral("error"));
    m_error->setWordWrap(true);
    m_error->setFont(Fonts::callout());
    layout->addWidget(m_error);
    m_status = new BrandLabel(QString(), Brand::success, column);
    m_status->setObjectName(QStringLiteral("status"));
    m_status->setWordWrap(true);
    m_status->setFont(Fonts::callout());
    layout->addWidget(m_status);
    m_keyringLine = new BrandLabel(QString(), Brand::textMuted, column);
    m_keyringLine->setObjectName(QStringLiteral("keyringLine"));
    m_keyringLine->setWordWrap(true);
    m_keyringLine->setFont(Fonts::callout());
    m_keyringLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The line stays hidden until renderKeyring finds a notice or a wait.
    m_keyringLine->hide();
    layout->addWidget(m_keyringLine);

    const FormParts::BusyButton primary = FormParts::busyButton(QString(), column);
    m_primary = primary.button;
    m_spinner = primary.spinner;
    m_primary->setObjectName(QStringLiteral("primary"));
    // Expanding makes the button fill the column's width.
    m_primary->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    layout->addWidget(m_primary);

    auto* links = new QHBoxLayout;
    m_forgot = new LinkButton(QStringLiteral("Forgot password?"), column);
    m_forgot->setObjectName(QStringLiteral("forgot"));
    m_createAccount = new LinkButton(QStringLiteral("Create account"), column);
    m_createAccount->setObjectName(QStringLiteral("createAccount"));
    m_back = new LinkButton(QStringLiteral("Back to sign in"), column);
    m_back->setObjectName(QStringLiteral("back"));
    links->addWidget(m_forgot);
    // Back shares the left slot with Forgot; render shows one or the other by mode.
    links->addWidget(m_back);
    links->addStretch(1);
    links->addWidget(m_createAccount);
    layout->addLayout(links);
    layout->addStretch(1);

    m_footer = new QLabel(column);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->setTextFormat(Qt::RichText);
    m_footer->setTextInteractionFlags(Qt::NoTextInteraction);
    m_footer->setFont(Fonts::caption());
    // renderFooter reads this view's palette, and changeEvent runs it again when the palette
    // changes.
    renderFooter();
    layout->addWidget(m_footer, 0, Qt::AlignHCenter);
    layout->addSpacing(16);
    return panel;
}

void AuthView::renderFooter() {
    // The two names stand out in the primary colour, the words around them
    // recede. Fixed text of our own, so rich text carries no outside input.
    const QString muted = palette().color(QPalette::PlaceholderText).name(QColor::HexArgb);
    // Each muted run is wrapped in a span carrying the placeholder colour as a hex string. The
    // bold names take the label's default colour.
    const QString plain = QStringLiteral("<span style=\"color:%1\">%2</span>");
    m_footer->setText(plain.arg(muted, QStringLiteral("By continuing you agree to our ")) +
                      QStringLiteral("<b>Terms</b>") + plain.arg(muted, QStringLiteral(" and ")) +
                      QStringLiteral("<b>Privacy Policy</b>"));
}

void AuthView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // The null check covers palette changes that arrive during construction, before buildFormPanel
    // has made the footer.
    if (event->type() == QEvent::PaletteChange && m_footer != nullptr)
        renderFooter();
}

void AuthView::render() {
    using Mode = AuthViewModel::Mode;
    const AuthViewModel& m = *m_model;
    switch (m.mode()) {
    case Mode::SignIn:
        m_title->setText(QStringLiteral("Welcome back"));
        m_subtitle->setText(QStringLiteral("Sign in to your Ternwhistle workspace."));
        m_primary->setText(QStringLiteral("Sign In"));
        break;
    case Mode::SignUp:
        m_title->setText(QStringLiteral("Create your account"));
        m_subtitle->setText(QStringLiteral("Spin up a workspace in seconds."));
        m_primary->setText(QStringLiteral("Create Account"));
        break;
    case Mode::Reset:
        m_title->setText(QStringLiteral("Reset your password"));
        m_subtitle->setText(QStringLiteral("We'll send a reset link to your email."));
        m_primary->setText(QStringLiteral("Send Reset Link"));
        break;
    }
    // setText moves the caret to the end, so it is skipped when the field already matches.
    // Otherwise every keystroke would send the caret to the end.
    if (m_email->text() != m.email())
        m_email->setText(m.email());
    if (m_password->text() != m.password())
        m_password->setText(m.password());
    // Reset mode asks only for the email, so the whole password row is hidden.
    m_passwordRow->setVisible(m.mode() != Mode::Reset);

    m_error->setVisible(m.errorMessage().has_value());
    m_error->setText(m.errorMessage().value_or(QString()));
    m_status->setVisible(m.statusMessage().has_value());
    m_status->setText(m.statusMessage().value_or(QString()));

    m_spinner->setVisible(m.isWorking());
    // For example, in SignIn mode with a valid form the button is enabled. While a submit is
    // working, the spinner shows and the button is disabled, so a second click does nothing.
    m_primary->setEnabled(!m.isWorking() && m.isFormValid());

    // Sign-in shows Forgot and Create account; the other two modes show only Back.
    const bool signIn = m.mode() == Mode::SignIn;
    m_forgot->setVisible(signIn);
    m_createAccount->setVisible(signIn);
    m_back->setVisible(!signIn);
}
