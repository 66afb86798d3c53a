/*
 * Builds the dashboard page once and then only fills it from the view model. The page holds a
 * header, a spinner row, and a body with four stat cards, an error card and four blocker rows.
 * listsChanged and loadingChanged run updateContent, which chooses between spinner and body and
 * rewrites every count; lastErrorsChanged rebuilds the error lines. Each show rebinds to the
 * window's AppState and refreshes the greeting. The first show starts a load, and later loads come
 * from AppState's refresh request. Cards and rows are filled by index, so their order here must
 * match updateContent.
 */
#include "features/dashboard/DashboardView.h"

#include "app/AppServices.h"
#include "app/AppState.h"
#include "backend/Clock.h"
#include "components/ColumnCard.h"
#include "components/IconLabel.h"
#include "components/ScrollingPage.h"
#include "components/SecondaryText.h"
#include "components/SectionHeader.h"
#include "components/Spinner.h"
#include "features/dashboard/DashboardBlockerRow.h"
#include "features/dashboard/DashboardStatCard.h"
#include "features/dashboard/DashboardViewModel.h"
#include "services/AssetsService.h"
#include "services/PunchService.h"
#include "services/SitesService.h"
#include "services/TurnoverService.h"
#include "theme/Fonts.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kSpinnerRowHeight = 200;

// Falls back to the service's shared instance when the window supplies none.
template <typename Service> Service& serviceOr(Service* attached) {
    return attached ? *attached : Service::shared();
}

DashboardViewModel* makeViewModel(QWidget* parent) {
    // When no services are found, each entry falls back to its shared instance on its own.
    const AppServices* services = AppServices::of(parent);
    DashboardViewModel::Services lists{
        serviceOr(services ? services->sites : nullptr),
        serviceOr(services ? services->assets : nullptr),
        serviceOr(services ? services->punch : nullptr),
        serviceOr(services ? services->turnover : nullptr),
    };
    return new DashboardViewModel(lists, Clock::system(), QTimeZone::systemTimeZone());
}

struct StatSpec {
    const char* objectName;
    QString title;
    QString icon;
    DynamicColor color;
};

struct BlockerSpec {
    const char* objectName;
    QString title;
    QString icon;
    DynamicColor color;
};

} // namespace

// The view model is built from parent before the widget exists, because the delegating constructor
// takes it as an argument.
DashboardView::DashboardView(QWidget* parent) : DashboardView(makeViewModel(parent), parent) {}

DashboardView::DashboardView(DashboardViewModel* viewModel, QWidget* parent)
    : QWidget(parent), m_vm(viewModel) {
    setObjectName(QStringLiteral("DashboardView"));
    // Reparenting makes the view model's lifetime end with this view.
    m_vm->setParent(this);

    auto* page = new ScrollingPage(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    m_header = new SectionHeader(QStringLiteral("Dashboard"), QString());
    page->addPart(m_header);

    m_spinnerRow = new QWidget;
    // Reserves 200 pixels for the spinner while the body is hidden.
    m_spinnerRow->setFixedHeight(kSpinnerRowHeight);
    auto* spinnerLayout = new QHBoxLayout(m_spinnerRow);
    spinnerLayout->addWidget(new Spinner(Spinner::Size::Large), 0, Qt::AlignCenter);
    page->addPart(m_spinnerRow);

    m_body = new QWidget;
    auto* body = new QVBoxLayout(m_body);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(20);
    page->addPart(m_body);

    // This order fixes the indexes that updateContent writes: 0 sites, 1 assets, 2 open punch, 3
    // turnover readiness.
    const StatSpec stats[] = {
        {"statSites", QStringLiteral("Sites"), QStringLiteral("building.2"), Brand::primary},
        {"statAssets", QStringLiteral("Assets"), QStringLiteral("shippingbox"), Brand::accent},
        {"statOpenPunch", QStringLiteral("Open Punch"), QStringLiteral("checklist"), Brand::warn},
        {"statTurnover", QStringLiteral("Turnover"), QStringLiteral("doc.text"), Brand::success},
    };
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(14);
    for (const StatSpec& spec : stats) {
        auto* card = new DashboardStatCard(spec.title, spec.icon, spec.color, m_body);
        card->setObjectName(QLatin1String(spec.objectName));
        // The small minimum width lets each card shrink, so the equal column stretches rather than
        // the cards' content widths decide the split.
        card->setMinimumWidth(10);
        // Before the append, m_stats.size() is the new card's column, so the cards fill row 0 from
        // left to right with equal stretch.
        grid->addWidget(card, 0, int(m_stats.size()));
        grid->setColumnStretch(int(m_stats.size()), 1);
        m_stats.append(card);
    }
    body->addLayout(grid);

    m_errorsCard = new ColumnCard(8, m_body);
    m_errorsCard->setObjectName(QStringLiteral("errorsCard"));
    QVBoxLayout* errorsColumn = m_errorsCard->column();
    errorsColumn->addWidget(new IconLabel(QStringLiteral("exclamationmark.triangle.fill"),
                                          QStringLiteral("Some sections didn't load"),
                                          Fonts::headline(), Brand::warn));
    m_errorLines = new QVBoxLayout;
    m_errorLines->setSpacing(8);
    errorsColumn->addLayout(m_errorLines);
    body->addWidget(m_errorsCard);

    // This order fixes the indexes that updateContent writes: 0 critical, 1 overdue, 2 issue
    // assets, 3 pending assets.
    const BlockerSpec blockers[] = {
        {"blockerCritical", QStringLiteral("Critical punch items"),
         QStringLiteral("exclamationmark.octagon"), Brand::danger},
        {"blockerOverdue", QStringLiteral("Overdue items"),
         QStringLiteral("clock.badge.exclamationmark"), Brand::warn},
        {"blockerIssueAssets", QStringLiteral("Assets flagged with issues"),
         QStringLiteral("wrench.and.screwdriver"), Brand::danger},
        {"blockerPendingAssets", QStringLiteral("Assets pending install"),
         QStringLiteral("shippingbox"), Brand::warn},
    };
    auto* focusCard = new ColumnCard(12, m_body);
    focusCard->setObjectName(QStringLiteral("fieldFocusCard"));
    QVBoxLayout* focusColumn = focusCard->column();
    auto* focusTitle = new QLabel(QStringLiteral("Field Focus"));
    focusTitle->setFont(Fonts::headline());
    focusColumn->addWidget(focusTitle);
    for (const BlockerSpec& spec : blockers) {
        // Created without a parent; adding it to focusColumn gives it one.
        auto* row = new DashboardBlockerRow(spec.title, spec.icon, spec.color);
        row->setObjectName(QLatin1String(spec.objectName));
        focusColumn->addWidget(row);
        m_blockers.append(row);
    }
    body->addWidget(focusCard);

    connect(m_vm, &DashboardViewModel::listsChanged, this, &DashboardView::updateContent);
    connect(m_vm, &DashboardViewModel::loadingChanged, this, &DashboardView::updateContent);
    connect(m_vm, &DashboardViewModel::lastErrorsChanged, this, &DashboardView::updateErrors);
    // Run once so the page starts in a consistent state before any signal arrives: the error card
    // is hidden when there are no errors, and the spinner or the body is chosen from the model.
    updateErrors();
    updateContent();
}

bool DashboardView::showsSpinner() const {
    return !m_spinnerRow->isHidden();
}

BrandCard* DashboardView::errorsCard() const {
    // A hidden card is reported as no card at all.
    return m_errorsCard->isHidden() ? nullptr : m_errorsCard;
}

QStringList DashboardView::errorLines() const {
    QStringList lines;
    for (int i = 0; i < m_errorLines->count(); ++i) {
        if (auto* label = qobject_cast<QLabel*>(m_errorLines->itemAt(i)->widget()))
            lines.append(label->text());
    }
    return lines;
}

void DashboardView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Rebinding on every show picks up an AppState that appeared or changed since the last show.
    bindState();
    updateGreeting();
    // Only the first show loads; later loads come from refreshAllRequested.
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    startLoad();
}

void DashboardView::bindState() {
    AppState* appState = AppState::of(this);
    // Nothing is done when the same state, or still none, is found, so connections are never made
    // twice.
    if (appState == m_state)
        return;
    if (m_state)
        disconnect(m_state, nullptr, this, nullptr);
    m_state = appState;
    if (!m_state)
        return;
    connect(m_state, &AppState::refreshAllRequested, this, &DashboardView::startLoad);
    connect(m_state, &AppState::currentUserChanged, this, &DashboardView::updateGreeting);
}

QCoro::Task<void> DashboardView::loadIfPossible() {
    AppState* appState = AppState::of(this);
    // With no state or no current organization nothing is requested, and the spinner and counts
    // stay as they are.
    if (!appState || !appState->organization())
        co_return;
    const QUuid organizationId = appState->organization()->id;
    QCoro::Task<void> loading = m_vm->load(organizationId);
    co_await loading;
}

void DashboardView::startLoad() {
    // The load never fails: each section's failure ends in the error card.
    loadIfPossible();
}

void DashboardView::updateGreeting() {
    const AppState* appState = AppState::of(this);
    m_header->setSubtitle(m_vm->greeting(appState ? appState->currentUser() : std::nullopt));
}

void DashboardView::updateContent() {
    // The spinner shows only while a load runs and no sites have arrived yet. A refresh that
    // already has sites keeps the old counts on screen instead.
    const bool waiting = m_vm->isLoading() && m_vm->sites().isEmpty();
    m_spinnerRow->setHidden(!waiting);
    m_body->setHidden(waiting);

    m_stats[0]->setValue(QString::number(m_vm->sites().size()));
    m_stats[1]->setValue(QString::number(m_vm->assets().size()));
    m_stats[2]->setValue(QString::number(m_vm->openPunch()));
    // Turnover shows the readiness percent as text rather than a count.
    m_stats[3]->setValue(m_vm->readinessText());
    m_blockers[0]->setCount(m_vm->openCritical());
    m_blockers[1]->setCount(m_vm->overdue());
    m_blockers[2]->setCount(m_vm->issueAssets());
    m_blockers[3]->setCount(m_vm->pendingAssets());
    // The greeting follows the clock whenever the screen is drawn anew.
    updateGreeting();
}

void DashboardView::updateErrors() {
    // Takes item 0 until the layout is empty, deleting each widget and its item so that no old
    // line is left behind.
    while (QLayoutItem* item = m_errorLines->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const QString& line : m_vm->lastErrors()) {
        m_errorLines->addWidget(
            SecondaryText::label(line, Fonts::caption(), SecondaryText::Wrap::yes));
    }
    // The card hides whenever the list is empty, which includes the start of each load, because
    // load clears the errors first.
    m_errorsCard->setHidden(m_vm->lastErrors().isEmpty());
}
