#include "components/ScrollingPage.h"

#include <QVBoxLayout>

namespace {
constexpr int kMargin = 28;
constexpr int kSpacing = 20;
} // namespace

ScrollingPage::ScrollingPage(QWidget* parent)
    : QScrollArea(parent), m_column(new QWidget), m_layout(new QVBoxLayout(m_column)) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setWidgetResizable(true);
    // The column shows the window's background, not the scroll area's base.
    viewport()->setAutoFillBackground(false);
    m_column->setAutoFillBackground(false);
    m_layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    m_layout->setSpacing(kSpacing);
    m_layout->addStretch(1);
    setWidget(m_column);
}

void ScrollingPage::addPart(QWidget* part) {
    // Before the closing stretch, which keeps the parts at the top.
    m_layout->insertWidget(m_layout->count() - 1, part);
}

void ScrollingPage::setPartSpacing(int spacing) {
    m_layout->setSpacing(spacing);
}
