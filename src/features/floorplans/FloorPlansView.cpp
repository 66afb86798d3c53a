/*
 * Builds a fixed page whose only action is a button that opens the configured floor-plan web page
 * in the browser. It loads nothing and keeps no state after construction. The header, a card with
 * an explanation and the button are stacked in a scrolling page that fills the whole widget.
 */
#include "features/floorplans/FloorPlansView.h"

#include "components/ColumnCard.h"
#include "components/IconLabel.h"
#include "components/ScrollingPage.h"
#include "components/SecondaryText.h"
#include "components/SectionHeader.h"
#include "components/WebPageButtons.h"
#include "config/Config.h"
#include "theme/Fonts.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FloorPlansView::FloorPlansView(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("FloorPlansView"));
    auto* page = new ScrollingPage(this);
    auto* outer = new QVBoxLayout(this);
    // Zero margins let the scrolling page reach the widget's edges.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(page);

    page->addPart(new SectionHeader(QStringLiteral("Floor Plans"),
                                    QStringLiteral("Annotate blueprints in the web editor.")));

    auto* card = new ColumnCard(12);
    QVBoxLayout* column = card->column();
    column->addWidget(new IconLabel(QStringLiteral("safari"),
                                    QStringLiteral("Editor opens in your browser"),
                                    Fonts::headline()));
    QLabel* explanation = SecondaryText::label(
        QStringLiteral("Floor-plan annotation, asset pinning, and markup tooling are handled by "
                       "the Ternwhistle web editor. Tap the button below to open this "
                       "workspace's floor plans in your default browser. We're working on a "
                       "native editor for a future Linux update."),
        Fonts::callout(), SecondaryText::Wrap::yes);
    // The object names on the explanation and the button let both be looked up by name.
    explanation->setObjectName(QStringLiteral("floorPlansExplanation"));
    column->addWidget(explanation);
    // The URL is read from Config once, when the page is built.
    QPushButton* open = WebPageButtons::prominent(QStringLiteral("Open in Browser"),
                                                  QStringLiteral("arrow.up.right.square"),
                                                  Config::floorPlansURL());
    open->setObjectName(QStringLiteral("openFloorPlansButton"));
    // Left alignment keeps the button at its own width instead of stretching it across the card.
    column->addWidget(open, 0, Qt::AlignLeft);
    page->addPart(card);
}
