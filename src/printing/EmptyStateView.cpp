/*
 * Builds a column of icon, title and description once, in the constructor. The keys are looked up
 * at that moment and only the resulting texts are kept, in the labels, so the getters return what
 * is shown and not the keys.
 */
#include "printing/EmptyStateView.h"

#include <QLabel>
#include <QVBoxLayout>

#include "model/Texts.h"
#include "printing/ScreenText.h"
#include "ui/SymbolIcon.h"

namespace corvexa {

EmptyStateView::EmptyStateView(const QString& symbol, const QString& titleKey, const QString& descriptionKey,
                               QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    // This stretch and the equal one at the end share the spare height, which keeps the content in
    // the vertical middle.
    layout->addStretch(1);

    // The labels are created without a parent; adding them to the layout makes them children of
    // this widget.
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("empty-state-symbol"));
    icon->setPixmap(symbolIcon(symbol, secondaryTextColor(), 48).pixmap(48, 48));
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);

    title_ = new QLabel(localizedText(titleKey));
    title_->setObjectName(QStringLiteral("empty-state-title"));
    QFont bold = screenFont(ScreenTextStyle::title3);
    bold.setBold(true);
    title_->setFont(bold);
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    layout->addWidget(title_);

    description_ = new QLabel(localizedText(descriptionKey));
    description_->setObjectName(QStringLiteral("empty-state-description"));
    styleLabel(description_, ScreenTextStyle::body, secondaryTextColor());
    description_->setAlignment(Qt::AlignCenter);
    description_->setWordWrap(true);
    layout->addWidget(description_);
    layout->addStretch(1);
}

QString EmptyStateView::title() const
{
    return title_->text();
}

QString EmptyStateView::description() const
{
    return description_->text();
}

} // namespace corvexa
