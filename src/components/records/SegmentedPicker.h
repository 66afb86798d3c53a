#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;
class QLabel;

// A labelled row of joined, mutually exclusive buttons, one per choice, for a
// filter or setting with a handful of values. The chosen segment is filled
// with the accent, so it reads at a glance in either theme.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& label, const QStringList& choices, QWidget* parent = nullptr);

    int currentIndex() const;
    void setCurrentIndex(int index);
    QStringList choices() const { return m_choices; }
    QLabel* label() const { return m_label; }
    // The button of a choice, for tests.
    QWidget* segment(int index) const;

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    QStringList m_choices;
    QLabel* m_label;
    QButtonGroup* m_group;
};
