/*
 * Keeps a column of dismissible error rows, each filed in m_lines under a string key in the order
 * it was added. setMessage builds a row with makeLine, then either swaps it into the slot of the
 * row with the same key or appends it. showMessage files its text under a generated key. Dismiss
 * clicks and clearMessage both go through remove, which hides the widget once the list is empty.
 * find turns a key into a Line, where an empty key means the newest row, and the accessors hand
 * out that row's widgets.
 */
#include "shell/ShellErrorLine.h"

#include "components/SymbolView.h"
#include "theme/Brand.h"
#include "theme/BrandLabel.h"
#include "theme/Icons.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

ShellErrorLine::ShellErrorLine(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shellErrorLine"));
    m_rows = new QVBoxLayout(this);
    m_rows->setContentsMargins(0, 4, 0, 0);
    m_rows->setSpacing(0);
    // Starts hidden: setMessage shows it with the first row, and remove hides it again when the
    // last row goes.
    hide();
}

// Builds a row parented to this widget but not yet placed in the layout; the caller places it. The
// action button exists only when both the text and the callable are given, so Line::action stays
// null otherwise, and actionButton passes that null on.
ShellErrorLine::Line ShellErrorLine::makeLine(const QString& key, const QString& message,
                                              const QString& actionText,
                                              std::function<void()> action) {
    Line line;
    line.key = key;
    line.row = new QWidget(this);
    line.row->setObjectName(QStringLiteral("shellErrorRow"));
    auto* row = new QHBoxLayout(line.row);
    row->setContentsMargins(24, 6, 16, 2);
    row->setSpacing(8);

    auto* icon = new SymbolView(QStringLiteral("exclamationmark.triangle.fill"), 14, line.row);
    icon->setColor(Brand::danger);
    row->addWidget(icon, 0, Qt::AlignTop);

    line.text = new BrandLabel(message, Brand::danger, line.row);
    line.text->setObjectName(QStringLiteral("shellErrorText"));
    line.text->setWordWrap(true);
    // Selectable so the user can copy a failure's wording.
    line.text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    row->addWidget(line.text, 1);

    if (!actionText.isEmpty() && action) {
        line.action = new QPushButton(actionText, line.row);
        line.action->setObjectName(QStringLiteral("shellErrorAction"));
        line.action->setAutoDefault(false);
        row->addWidget(line.action, 0, Qt::AlignTop);
        connect(line.action, &QPushButton::clicked, this, std::move(action));
    }

    line.dismiss = new QToolButton(line.row);
    line.dismiss->setObjectName(QStringLiteral("shellErrorDismiss"));
    line.dismiss->setIcon(Icons::get(QStringLiteral("xmark.circle.fill")));
    line.dismiss->setAutoRaise(true);
    line.dismiss->setToolTip(QStringLiteral("Dismiss"));
    line.dismiss->setAccessibleName(QStringLiteral("Dismiss"));
    row->addWidget(line.dismiss, 0, Qt::AlignTop);
    // Captures the key rather than the Line, because the Line is copied into m_lines and may later
    // be overwritten in place by a newer row under the same key.
    connect(line.dismiss, &QToolButton::clicked, this, [this, key] { remove(key); });
    return line;
}

void ShellErrorLine::showMessage(const QString& message) {
    // Compares against the shown text of every standing line, whatever its key, so text already
    // set under a keyed setMessage also blocks a duplicate here.
    for (const Line& line : std::as_const(m_lines)) {
        if (line.text->text() == message)
            return;
    }
    // Never an empty key: that one asks for the newest line.
    setMessage(QStringLiteral("message-%1").arg(++m_nextOwnKey), message);
}

void ShellErrorLine::setMessage(const QString& key, const QString& message,
                                const QString& actionText, std::function<void()> action) {
    // The new row is built before the search, so a replacement gets fresh widgets. With "upload"
    // standing second of three lines, the new row takes the second slot and the old row is hidden
    // and deleted later.
    Line line = makeLine(key, message, actionText, std::move(action));
    const auto at = std::find_if(m_lines.begin(), m_lines.end(),
                                 [&](const Line& standing) { return standing.key == key; });
    if (at != m_lines.end()) {
        // In the same place, so a repeated failure does not jump about.
        m_rows->replaceWidget(at->row, line.row);
        at->row->hide();
        // Deleted later rather than now, as in remove, because this call may come from a click
        // inside the old row.
        at->row->deleteLater();
        *at = line;
    } else {
        m_rows->addWidget(line.row);
        m_lines.append(line);
    }
    // Both calls are needed: the row is new, and the widget itself is hidden whenever it had no
    // lines.
    line.row->show();
    show();
}

void ShellErrorLine::clearMessage(const QString& key) {
    remove(key);
}

// Matches keys exactly. Unlike find, an empty key names no line here, and an unknown key is
// ignored.
void ShellErrorLine::remove(const QString& key) {
    const auto at = std::find_if(m_lines.begin(), m_lines.end(),
                                 [&](const Line& standing) { return standing.key == key; });
    if (at == m_lines.end())
        return;
    // Taken out of the layout first so the column closes up at once, before the deferred deletion.
    m_rows->removeWidget(at->row);
    at->row->hide();
    // Later: the press of this row's own button may be what removes it.
    at->row->deleteLater();
    // The iterator is used up here; nothing reads `at` after the erase.
    m_lines.erase(at);
    if (m_lines.isEmpty())
        hide();
}

// Oldest first, because new keys are appended and a replaced key keeps its slot.
QStringList ShellErrorLine::messages() const {
    QStringList texts;
    for (const Line& line : m_lines)
        texts.append(line.text->text());
    return texts;
}

// Joined with newlines, so lines "A" and "B" read "A\nB"; empty when no line stands.
QString ShellErrorLine::text() const {
    return messages().join(u'\n');
}

bool ShellErrorLine::hasMessage(const QString& key) const {
    return find(key) != nullptr;
}

// Returns a pointer into m_lines, valid only until the list next changes. An empty key picks the
// last slot, and a replaced line keeps its slot, so replacing does not make a line the newest.
const ShellErrorLine::Line* ShellErrorLine::find(const QString& key) const {
    if (key.isEmpty())
        return m_lines.isEmpty() ? nullptr : &m_lines.last();
    for (const Line& line : m_lines) {
        if (line.key == key)
            return &line;
    }
    return nullptr;
}

QLabel* ShellErrorLine::label(const QString& key) const {
    const Line* line = find(key);
    return line ? line->text : nullptr;
}

QToolButton* ShellErrorLine::dismissButton(const QString& key) const {
    const Line* line = find(key);
    return line ? line->dismiss : nullptr;
}

QPushButton* ShellErrorLine::actionButton(const QString& key) const {
    const Line* line = find(key);
    return line ? line->action : nullptr;
}
