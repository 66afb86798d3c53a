#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QHBoxLayout;

// The title row of a feature screen: 24 px bold title, an optional secondary
// subtitle under it, and optional controls pushed to the right end. The row
// has no padding of its own; the screen adds it.
class SectionHeader : public QWidget {
    Q_OBJECT
public:
    SectionHeader(const QString& title, const std::optional<QString>& subtitle = std::nullopt,
                  QWidget* trailing = nullptr, QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    std::optional<QString> subtitle() const { return m_subtitleText; }
    void setSubtitle(const std::optional<QString>& subtitle);
    QWidget* trailing() const { return m_trailing; }
    // Replaces (and deletes) the previous trailing view; null removes it.
    void setTrailing(QWidget* trailing);

private:
    QLabel* m_title;
    QLabel* m_subtitle;
    std::optional<QString> m_subtitleText;
    QHBoxLayout* m_row;
    QPointer<QWidget> m_trailing;
};
