/*
 * Stacks a header row, a divider and a padded holder into one frame, which becomes the content of
 * the GlassPanel base. The body sits in a holder of its own, so setBody can swap it while the
 * header stays; the constructor fills the card by that same call.
 */
#include "app/PanelCard.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "model/Texts.h"

namespace corvexa {

PanelCard::PanelCard(HostSettings& settings, const QString& titleKey, QWidget* accessory, QWidget* body,
                     QWidget* parent)
    : GlassPanel(settings, nullptr, parent)
    , titleKey_(titleKey)
    , title_(new QLabel(localizedText(titleKey)))
    , bodyLayout_(nullptr)
{
    auto* frame = new QWidget;
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 6, 12, 6);
    header->setSpacing(12);
    QFont headline = title_->font();
    headline.setBold(true);
    headline.setPointSizeF(headline.pointSizeF() * 1.1);
    title_->setFont(headline);
    title_->setObjectName(QStringLiteral("panel-title"));
    title_->setContentsMargins(0, 2, 0, 2);
    header->addWidget(title_);
    // The accessory takes the spare width; without one an empty stretch does, which keeps the
    // title at the left.
    if (accessory)
        header->addWidget(accessory, 1);
    else
        header->addStretch(1);
    column->addLayout(header);

    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setStyleSheet(QStringLiteral("color: rgba(0, 0, 0, 40);"));
    column->addWidget(divider);

    auto* bodyHolder = new QWidget;
    bodyLayout_ = new QVBoxLayout(bodyHolder);
    bodyLayout_->setContentsMargins(8, 8, 8, 8);
    column->addWidget(bodyHolder, 1);
    setContent(frame);
    setBody(body);
}

void PanelCard::setBody(QWidget* body)
{
    // Deleted a turn later, so the old body may still be handling an event. One destroyed
    // elsewhere already reads as null here.
    if (body_)
        body_->deleteLater();
    body_ = body;
    if (body)
        bodyLayout_->addWidget(body);
}

} // namespace corvexa
