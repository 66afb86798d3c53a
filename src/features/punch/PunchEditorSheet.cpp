#include "features/punch/PunchEditorSheet.h"

#include "app/AppState.h"
#include "components/ElidingComboBox.h"
#include "components/PhotoGallery.h"
#include "components/records/RecordColumn.h"
#include "components/records/TextTrimming.h"
#include "models/AppDate.h"
#include "models/Enumeration.h"
#include "models/Role.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>

namespace {
constexpr int kPunchSheetWidth = 600;
constexpr int kNotesMinHeight = 70;
constexpr int kDefaultDueInDays = 7;
} // namespace

PunchEditorSheet::PunchEditorSheet(std::optional<PunchItem> existing, const QList<Site>& sites,
                                   QDate today, AppState* state, QWidget* parent)
    : RecordEditorSheet(existing ? QStringLiteral("Edit Punch Item")
                                 : QStringLiteral("New Punch Item"),
                        existing ? QStringLiteral("Save") : QStringLiteral("Create"), parent),
      m_existing(std::move(existing)), m_state(state), m_sites(sites),
      m_title(new QLineEdit(this)), m_category(new QLineEdit(this)),
      m_priority(new ElidingComboBox(this)), m_status(new ElidingComboBox(this)), m_site(new ElidingComboBox(this)),
      m_assignee(new QLineEdit(this)),
      m_hasDueDate(new QCheckBox(QStringLiteral("Has due date"), this)),
      m_dueDate(new QDateEdit(this)) {
    setSheetWidth(kPunchSheetWidth);
    m_title->setObjectName(QStringLiteral("punchTitleField"));
    m_category->setObjectName(QStringLiteral("punchCategoryField"));
    m_priority->setObjectName(QStringLiteral("punchPriorityPicker"));
    m_status->setObjectName(QStringLiteral("punchStatusPicker"));
    m_site->setObjectName(QStringLiteral("punchSitePicker"));
    m_assignee->setObjectName(QStringLiteral("punchAssigneeField"));
    m_hasDueDate->setObjectName(QStringLiteral("punchDueDateToggle"));
    m_dueDate->setObjectName(QStringLiteral("punchDueDateField"));

    for (const PunchItem::Priority priority : allCases<PunchItem::Priority>())
        m_priority->addItem(displayName(priority), int(priority));
    for (const PunchItem::Status status : allCases<PunchItem::Status>())
        m_status->addItem(displayName(status), int(status));
    m_dueDate->setCalendarPopup(true);
    m_dueDate->setDisplayFormat(AppDate::mediumDatePattern(QLocale()));
    // Left at its default the field starts in September 1752 and would move
    // an older stored day to that one; this is as far as it can reach.
    m_dueDate->setDateRange(QDate(100, 1, 1), QDate(9999, 12, 31));

    form()->addRow(QStringLiteral("Title"), m_title);
    form()->addRow(QStringLiteral("Category"), m_category);
    form()->addRow(QStringLiteral("Priority"), m_priority);
    form()->addRow(QStringLiteral("Status"), m_status);
    form()->addRow(QStringLiteral("Site"), m_site);
    form()->addRow(QStringLiteral("Assignee"), m_assignee);
    form()->addRow(QString(), m_hasDueDate);
    form()->addRow(QStringLiteral("Due"), m_dueDate);
    m_notes = addNotes();
    m_notes->setMinimumHeight(kNotesMinHeight);

    std::optional<QUuid> entityId;
    if (m_existing)
        entityId = m_existing->id;
    m_gallery = addPhotoGallery(m_state, Photo::EntityType::punchItem, entityId);

    // A week from the user's today unless the item has its own day; kept
    // behind the toggle so turning it on shows a sensible date.
    m_dueDate->setDate(today.addDays(kDefaultDueInDays));
    m_priority->setCurrentIndex(m_priority->findData(int(PunchItem::Priority::medium)));
    m_status->setCurrentIndex(m_status->findData(int(PunchItem::Status::open)));
    if (m_existing) {
        m_title->setText(m_existing->title);
        m_category->setText(m_existing->category.value_or(QString()));
        m_priority->setCurrentIndex(m_priority->findData(int(m_existing->priority)));
        m_status->setCurrentIndex(m_status->findData(int(m_existing->status)));
        m_assignee->setText(m_existing->assignee.value_or(QString()));
        m_siteId = m_existing->siteId;
        m_hasDueDate->setChecked(m_existing->dueDate.has_value());
        if (m_existing->dueDate)
            showStoredDueDate(*m_existing->dueDate);
        m_notes->setPlainText(m_existing->notes.value_or(QString()));
    } else if (!m_sites.isEmpty()) {
        m_siteId = m_sites.first().id;
    }
    form()->setRowVisible(m_dueDate, m_hasDueDate->isChecked());
    fillSitePicker();

    connect(m_title, &QLineEdit::textChanged, this, &PunchEditorSheet::updateConfirm);
    connect(m_dueDate, &QDateEdit::dateChanged, this, [this](QDate day) {
        // The field's first day stands for a stored day it cannot reach.
        m_dueDateEdited =
            m_dueDate->specialValueText().isEmpty() || day != m_dueDate->minimumDate();
    });
    connect(m_hasDueDate, &QCheckBox::toggled, this,
            [this](bool on) { form()->setRowVisible(m_dueDate, on); });
    connect(m_site, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_fillingSites)
            return;
        const QVariant id = m_site->itemData(index);
        m_siteId = id.isValid() ? std::optional(id.toUuid()) : std::nullopt;
        updateConfirm();
    });
}

void PunchEditorSheet::setSites(const QList<Site>& sites) {
    m_sites = sites;
    fillSitePicker();
}

void PunchEditorSheet::fillSitePicker() {
    m_fillingSites = true;
    m_site->clear();
    m_site->addItem(QStringLiteral("Select a site\u2026"));
    for (const Site& site : std::as_const(m_sites))
        m_site->addItem(site.name, site.id);
    if (m_siteId) {
        int index = m_site->findData(*m_siteId);
        if (index < 0) {
            // The item's site is not among the loaded ones: it stays chosen,
            // shown the way the table shows an unknown site.
            m_site->addItem(CellText::kDash.toString(), *m_siteId);
            index = m_site->count() - 1;
        }
        m_site->setCurrentIndex(index);
    }
    m_fillingSites = false;
    updateConfirm();
}

void PunchEditorSheet::showStoredDueDate(QDate day) {
    m_dueDate->setDate(day);
    if (day >= m_dueDate->minimumDate())
        return;
    // The field cannot hold a day before the year 100; it would show its own
    // first day in place of the stored one. It shows the stored day as text
    // at that first day instead, and a save keeps the stored day until the
    // user picks another.
    m_dueDate->setSpecialValueText(AppDate::mediumDate(day, QLocale()));
    m_dueDate->setDate(m_dueDate->minimumDate());
}

bool PunchEditorSheet::canSubmit() const {
    return m_siteId.has_value() && !TextTrimming::spacesAndTabs(m_title->text()).isEmpty();
}

std::optional<PunchEditorResult> PunchEditorSheet::result() const {
    if (!m_siteId)
        return std::nullopt;
    const QString title = TextTrimming::spacesAndTabs(m_title->text());
    // Only the title is trimmed: the other texts are sent as typed.
    const QString category = m_category->text();
    const QString assignee = m_assignee->text();
    const QString notes = m_notes->toPlainText();
    const auto priority = PunchItem::Priority(m_priority->currentData().toInt());
    const auto status = PunchItem::Status(m_status->currentData().toInt());
    // Off sends no day at all, so an item's stored day is never cleared here.
    std::optional<QDate> due;
    if (m_hasDueDate->isChecked()) {
        const bool stored = m_existing && m_existing->dueDate && !m_dueDateEdited;
        due = stored ? *m_existing->dueDate : m_dueDate->date();
    }
    if (m_existing) {
        return PunchEditorUpdate{m_existing->id, PunchUpdate{*m_siteId, title, category, priority,
                                                             status, assignee, due, notes}};
    }
    if (!m_state || !m_state->organization())
        return std::nullopt;
    return PunchInsert{m_state->organization()->id, *m_siteId, title, category, priority, status,
                       assignee, due, notes};
}
