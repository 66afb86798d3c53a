/*
 * Builds the labelled combo-box row and keeps the filter's value apart from the combo's index, so
 * the value survives a choice list that stops offering it. A user's pick stores that item's data
 * and emits valueChosen, while setChoices rebuilds the items without emitting.
 */
#include "components/records/PopupFilter.h"

#include "components/ElidingComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

PopupFilter::PopupFilter(const QString& label, int maxWidth, QWidget* parent)
    : QWidget(parent), m_label(new QLabel(label, this)), m_combo(new ElidingComboBox(this)) {
    setAccessibleName(label);
    m_combo->setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label);
    row->addWidget(m_combo, 1);
    setMaximumWidth(maxWidth);
    // activated fires only on a user's pick, not on setCurrentIndex, so setChoices never reaches
    // valueChosen.
    connect(m_combo, &QComboBox::activated, this, [this](int index) {
        m_value = m_combo->itemData(index);
        Q_EMIT valueChosen(m_value);
    });
}

void PopupFilter::setChoices(const QList<std::pair<QString, QVariant>>& choices) {
    const QSignalBlocker blocker(m_combo);
    m_combo->clear();
    int current = -1;
    for (const auto& [text, value] : choices) {
        // The first matching item wins; with no match current stays -1, which selects nothing but
        // keeps m_value.
        if (current < 0 && value == m_value)
            current = m_combo->count();
        m_combo->addItem(text, value);
    }
    m_combo->setCurrentIndex(current);
}

QVariant PopupFilter::currentValue() const {
    return m_value;
}
