/*
 * Lays out a title over a subtitle in a column, then a stretch, then the trailing view, which
 * therefore sits at the row's right end.
 */
#include "components/SectionHeader.h"

#include "theme/Fonts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SectionHeader::SectionHeader(const QString& title, const std::optional<QString>& subtitle,
                             QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_title(new QLabel(title)), m_subtitle(new QLabel),
      m_row(new QHBoxLayout(this)) {
    m_row->setContentsMargins(0, 0, 0, 0);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setFont(Fonts::system(24, QFont::Bold));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setFont(Fonts::callout());
    m_subtitle->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    m_row->addLayout(texts);
    m_row->addStretch(1);
    setSubtitle(subtitle);
    setTrailing(trailing);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QString SectionHeader::title() const {
    return m_title->text();
}

void SectionHeader::setTitle(const QString& title) {
    m_title->setText(title);
}

void SectionHeader::setSubtitle(const std::optional<QString>& subtitle) {
    // Kept apart from the label so subtitle() can tell no subtitle from an empty one.
    m_subtitleText = subtitle;
    m_subtitle->setText(subtitle.value_or(QString()));
    // Hidden rather than emptied, so no blank line is left under the title.
    m_subtitle->setVisible(subtitle.has_value());
}

void SectionHeader::setTrailing(QWidget* trailing) {
    // Passing the current view again must not delete it; m_trailing is a QPointer, so a view
    // deleted elsewhere reads as null and the delete does nothing.
    if (m_trailing == trailing)
        return;
    delete m_trailing;
    m_trailing = trailing;
    // Top-aligned so a button's label sits on the title's line.
    if (trailing)
        m_row->addWidget(trailing, 0, Qt::AlignTop);
}
