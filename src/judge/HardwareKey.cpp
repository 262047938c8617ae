/*
 * Paints a push key from its stored texts, colours and symbol, and forwards clicks to a stored
 * callback. KeyButton owns the cap size and calls for the drawing, while paintCap lays everything
 * out afresh from the cap rectangle it is given. Nothing about the layout is kept between paints,
 * so a setter has only to store its value and ask for a repaint.
 */
#include "judge/HardwareKey.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "judge/KeyPainting.h"
#include "judge/KeyText.h"

namespace corvexa {

namespace {
constexpr int titleSize = 24;
constexpr int subtitleSize = 14;
constexpr qreal subtitleGap = 6;
} // namespace

HardwareKey::HardwareKey(const QString& title, const std::optional<QString>& subtitle, const QColor& background,
                         const QColor& textColor, qreal width, qreal height, std::function<void()> action,
                         QWidget* parent)
    : KeyButton(std::make_unique<PressableKeyStyle>(), QSizeF(width, height), parent)
    , title_(title)
    , subtitle_(subtitle)
    , background_(background)
    , textColor_(textColor)
    , action_(std::move(action))
{
    setContentsMargins(wellInset, wellInset, wellInset, wellInset);
    setAccessibleName(title);
    // The test lets a key be built with an empty function, since calling an empty std::function
    // throws.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });
}

void HardwareKey::setKeySize(qreal width, qreal height)
{
    setCapSize(QSizeF(width, height));
}

void HardwareKey::setSymbol(KeySymbol symbol)
{
    symbol_ = symbol;
    update();
}

void HardwareKey::paintCap(QPainter& painter, const QRectF& cap)
{
    painter.fillPath(roundedKeyShape(cap, cornerRadius), background_);
    strokeKeyOutline(painter, cap, cornerRadius, whiteAt(0.25), -1);
    strokeKeyOutline(painter, cap, cornerRadius, blackAt(0.45), 1);

    const FittedText title = fitKeyText(title_, titleSize, QFont::ExtraBold, cap.width(), 0.55);
    const qreal titleHeight = QFontMetricsF(title.font).height();
    std::optional<FittedText> subtitle;
    // The texts form one column centred as a whole. With a title 28 high and a subtitle 17 high,
    // it is 28 + 6 + 17 = 51, so it starts 25.5 above the cap's centre; without a subtitle it is
    // just the title's height.
    qreal columnHeight = titleHeight;
    if (subtitle_) {
        subtitle = fitKeyText(*subtitle_, subtitleSize, QFont::DemiBold, cap.width(), 0.6);
        columnHeight += subtitleGap + QFontMetricsF(subtitle->font).height();
    }

    painter.setPen(textColor_);
    qreal top = cap.center().y() - columnHeight / 2;
    painter.setFont(title.font);
    painter.drawText(QRectF(cap.left(), top, cap.width(), titleHeight), Qt::AlignCenter, title.text);
    if (subtitle) {
        top += titleHeight + subtitleGap;
        // The save and restore pair confines the 0.8 opacity to the subtitle; without it the
        // symbol drawn afterwards would be dimmed too.
        painter.save();
        painter.setOpacity(0.8);
        painter.setFont(subtitle->font);
        painter.drawText(QRectF(cap.left(), top, cap.width(), QFontMetricsF(subtitle->font).height()),
                         Qt::AlignCenter, subtitle->text);
        painter.restore();
    }

    if (symbol_ == KeySymbol::deleteLeft)
        paintDeleteLeftSymbol(painter, cap.center(), 0.28 * std::min(cap.width(), cap.height()), textColor_);
}

} // namespace corvexa
