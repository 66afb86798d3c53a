#pragma once

#include "components/ElidingComboBox.h"

#include <QVariant>
#include <QWidget>

class QLabel;

// A labelled pop-up menu for a filter with many or changing choices (a site
// list); each choice carries the value it filters by, an invalid QVariant for
// "any". A choice too long for the filter's width ends in "…".
class PopupFilter : public QWidget {
    Q_OBJECT
public:
    PopupFilter(const QString& label, int maxWidth, QWidget* parent = nullptr);

    ElidingComboBox* comboBox() const { return m_combo; }

    // Replaces the choices, keeping the current value chosen when it is still
    // offered; a value no longer offered shows no choice but stays the value.
    void setChoices(const QList<std::pair<QString, QVariant>>& choices);
    QVariant currentValue() const;

Q_SIGNALS:
    // Only for the user's choice, not for setChoices.
    void valueChosen(const QVariant& value);

private:
    QLabel* m_label;
    ElidingComboBox* m_combo;
    QVariant m_value;
};
