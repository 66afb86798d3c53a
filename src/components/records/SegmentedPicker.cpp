/*
 * Builds a labelled row of checkable buttons in one exclusive QButtonGroup, where each button's
 * group id is its position in the choice list, so the group's checked id is the current index. The
 * local Segment button paints its own fill when checked and reserves width for its bolder label.
 * The constructor checks the first choice before it connects idClicked to currentIndexChanged.
 * That signal follows only clicks, so setCurrentIndex changes the choice without emitting it.
 */
#include "components/records/SegmentedPicker.h"

#include "theme/Brand.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr qreal kCornerRadius = 4;
constexpr int kExtraPadding = 8;

// The style draws a checked tool button only a shade off its neighbours,
// which in the dark theme cannot be told apart; the chosen one is filled.
class Segment : public QToolButton {
public:
    explicit Segment(const QString& text, QWidget* parent) : QToolButton(parent) {
        setText(text);
        setCheckable(true);
        setAutoRaise(false);
        setToolButtonStyle(Qt::ToolButtonTextOnly);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    }

    // Room for the chosen segment's bolder label, so choosing one neither
    // crowds its text nor shifts its neighbours.
    QSize sizeHint() const override {
        QSize size = QToolButton::sizeHint();
        // Widens by the gap between the demi-bold and regular text widths, plus kExtraPadding; if
        // a label is 40 px regular and 43 px bold, the hint grows by 3 + 8 = 11 px.
        size.rwidth() += QFontMetrics(chosenFont()).horizontalAdvance(text()) -
                         fontMetrics().horizontalAdvance(text()) + kExtraPadding;
        return size;
    }
    // Equal to sizeHint, so the layout cannot squeeze a segment below the width its chosen label
    // needs.
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override {
        if (!isChecked()) {
            QToolButton::paintEvent(event);
            return;
        }
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const Brand::FilledColors colors =
            Brand::filled(Brand::primary.resolve(this), Brand::schemeOf(this));
        QColor fill = colors.fill;
        // A disabled chosen segment keeps 45% of the fill's opacity.
        if (!isEnabled())
            fill.setAlphaF(fill.alphaF() * 0.45f);
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // Inset by half a pixel so the antialiased edge of the rounded fill stays inside the
        // button.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kCornerRadius,
                          kCornerRadius);
        p.setFont(chosenFont());
        p.setPen(colors.ink);
        p.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    QFont chosenFont() const {
        QFont bold = font();
        bold.setWeight(QFont::DemiBold);
        return bold;
    }
};

} // namespace

SegmentedPicker::SegmentedPicker(const QString& label, const QStringList& choices, QWidget* parent)
    : QWidget(parent), m_choices(choices), m_label(new QLabel(label, this)),
      m_group(new QButtonGroup(this)) {
    setAccessibleName(label);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    row->addWidget(m_label);
    auto* segments = new QHBoxLayout;
    segments->setSpacing(0);
    m_group->setExclusive(true);
    for (int i = 0; i < choices.size(); ++i) {
        auto* button = new Segment(choices.at(i), this);
        m_group->addButton(button, i);
        segments->addWidget(button);
    }
    row->addLayout(segments, 1);
    setMaximumWidth(320);
    // With no choices there is no button 0, nothing is checked and currentIndex reports -1.
    setCurrentIndex(0);
    connect(m_group, &QButtonGroup::idClicked, this, &SegmentedPicker::currentIndexChanged);
}

int SegmentedPicker::currentIndex() const {
    return m_group->checkedId();
}

void SegmentedPicker::setCurrentIndex(int index) {
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

QWidget* SegmentedPicker::segment(int index) const {
    return m_group->button(index);
}
