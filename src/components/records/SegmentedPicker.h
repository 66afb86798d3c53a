#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A row of joined, mutually exclusive buttons, one per choice, for a filter
// with a handful of values.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    SegmentedPicker(const QString& accessibleLabel, const QStringList& choices,
                    QWidget* parent = nullptr);

    int currentIndex() const;
    void setCurrentIndex(int index);
    QStringList choices() const { return m_choices; }

Q_SIGNALS:
    void currentIndexChanged(int index);

private:
    QStringList m_choices;
    QButtonGroup* m_group;
};
