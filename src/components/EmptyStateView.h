#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;
class ProminentButton;
class SymbolView;

// What a screen shows in place of an empty table or checklist: a symbol, a
// title, a message and, only when both a label and an action are given, a
// button that runs the action. Fills all the room it is offered, content centred.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;

    EmptyStateView(const QString& icon, const QString& title, const QString& message,
                   const std::optional<QString>& primaryActionLabel = std::nullopt,
                   Action primaryAction = {}, QWidget* parent = nullptr);

    void setIcon(const QString& icon);
    void setTitle(const QString& title);
    void setMessage(const QString& message);
    // Both present shows the button; either absent hides it.
    void setPrimaryAction(const std::optional<QString>& label, Action action);

    QString title() const;
    QString message() const;
    // Null while no button shows.
    QPushButton* actionButton() const;

private:
    SymbolView* m_icon;
    QLabel* m_title;
    QLabel* m_message;
    ProminentButton* m_button;
    Action m_action;
};
