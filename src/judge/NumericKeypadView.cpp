/*
 * Builds the rows of wells and keys once, then resizes them in place when the pad's size or
 * compact mode changes. A key's callback goes through pressKey, which reads the text from the
 * binding, applies the key rule and writes the result back; the pad keeps no copy of the text.
 * applyLayout works on the widgets and layouts that build creates, so build must run first.
 */
#include "judge/NumericKeypadView.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QResizeEvent>
#include <QTextBoundaryFinder>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "judge/HardwareKey.h"
#include "judge/KeyPainting.h"
#include "judge/KeyWell.h"
#include "model/Texts.h"

namespace corvexa {

namespace {
// The text without its last character (a whole grapheme, so an emoji or an
// accented letter goes at once).
QString dropLastCharacter(const QString& text)
{
    // toPreviousBoundary gives -1 when there is no earlier boundary, hence the clamp. For "12.5"
    // it gives 3, which leaves "12.".
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    finder.toEnd();
    const qsizetype start = finder.toPreviousBoundary();
    return text.left(std::max<qsizetype>(0, start));
}

int wellSide(qreal keySide)
{
    return std::max(0, int(std::lround(keySide))) + 2 * HardwareKey::wellInset;
}
} // namespace

NumericKeypadView::NumericKeypadView(TextBinding text, const QList<QStringList>& keys, bool compact,
                                     QWidget* parent)
    : QWidget(parent)
    , text_(std::move(text))
    , keys_(keys)
    , compact_(compact)
    , keySize_(regularKeySide, regularKeySide)
{
    build();
    applySizePolicy();
    applyLayout();
}

QString NumericKeypadView::applyKey(const QString& text, const QString& key)
{
    if (key == deleteKey)
        return text.isEmpty() ? text : dropLastCharacter(text);
    if (key == QStringLiteral("."))
        return text.contains(u'.') ? text : text + key;
    return text + key;
}

void NumericKeypadView::pressKey(const QString& key)
{
    // Both functions of the binding must be set, since calling an empty std::function throws.
    text_.set(applyKey(text_.get(), key));
}

void NumericKeypadView::build()
{
    rows_ = new QWidget(this);
    column_ = new QVBoxLayout(rows_);
    column_->setSizeConstraint(QLayout::SetFixedSize);
    for (const QStringList& row : keys_) {
        auto* line = new QHBoxLayout;
        for (const QString& key : row) {
            auto* well = new KeyWell(wellCornerRadius, rows_);
            well->setObjectName(QStringLiteral("keypad-well-") + key);
            const bool isDelete = key == deleteKey;
            // The callback captures the key text by value because it outlives this loop.
            auto* cap = new HardwareKey(isDelete ? QString() : key, std::nullopt, greyLevel(0.18), Qt::white,
                                        keySize_.width(), keySize_.height(), [this, key] { pressKey(key); }, well);
            cap->setObjectName(QStringLiteral("keypad-key-") + key);
            cap->setFocusPolicy(Qt::NoFocus);
            if (isDelete) {
                cap->setSymbol(KeySymbol::deleteLeft);
                cap->setAccessibleName(localizedText(QStringLiteral("Delete")));
            }
            auto* fill = new QGridLayout(well);
            fill->setContentsMargins(0, 0, 0, 0);
            fill->addWidget(cap, 0, 0);
            line->addWidget(well);
            // A repeated key text would replace the earlier entry, and applyLayout would then no
            // longer size that first key.
            keyWidgets_.insert(key, cap);
            wells_.push_back(well);
        }
        column_->addLayout(line);
        // The line must already be in the column, as the layout looks it up among its own items.
        column_->setAlignment(line, Qt::AlignHCenter);
    }
}

void NumericKeypadView::applyLayout()
{
    const int spacing = compact_ ? compactSpacing : regularSpacing;
    const int padding = compact_ ? compactPadding : regularPadding;
    keySize_ = compact_ ? compactKeySize(size()) : QSizeF(regularKeySide, regularKeySide);

    column_->setSpacing(spacing);
    column_->setContentsMargins(padding, padding, padding, padding);
    for (int i = 0; i < column_->count(); ++i) {
        if (auto* line = column_->itemAt(i)->layout())
            line->setSpacing(spacing);
    }
    const QSize well(wellSide(keySize_.width()), wellSide(keySize_.height()));
    for (QWidget* w : std::as_const(wells_))
        w->setFixedSize(well);
    for (HardwareKey* key : std::as_const(keyWidgets_))
        key->setKeySize(keySize_.width(), keySize_.height());

    // Layout changes otherwise wait for a later event; activating now makes the size hint below
    // reflect the new sizes.
    column_->activate();
    const QSize content = rows_->sizeHint();
    // The offsets go negative when the rows outgrow the pad: at a compact width of 320 the keys
    // are 92 wide, the rows 332, and x is -6.
    rows_->setGeometry(QRect(QPoint((width() - content.width()) / 2, (height() - content.height()) / 2), content));
}

QSizeF NumericKeypadView::compactKeySize(QSizeF space)
{
    // A space of 344 x 480 gives (344 - 24 - 20) / 3 = 100 wide and min(110, 100) = 100 high; at
    // height 360 the keys are 80 high. Spaces too small for any key give 0 instead of a negative
    // size.
    const qreal w = (space.width() - 2 * compactPadding - 2 * compactSpacing) / 3;
    const qreal h = std::min(space.height() * 0.25 - 10, w);
    return QSizeF(std::max(qreal(0), w), std::max(qreal(0), h));
}

void NumericKeypadView::setCompact(bool compact)
{
    if (compact == compact_)
        return;
    compact_ = compact;
    applySizePolicy();
    applyLayout();
    updateGeometry();
}

void NumericKeypadView::applySizePolicy()
{
    // The compact pad takes the space it is offered; the regular one is as
    // large as its keys.
    const auto policy = compact_ ? QSizePolicy::Expanding : QSizePolicy::Fixed;
    setSizePolicy(policy, policy);
}

HardwareKey* NumericKeypadView::keyWidget(const QString& key) const
{
    return keyWidgets_.value(key, nullptr);
}

QSize NumericKeypadView::sizeHint() const
{
    if (!compact_)
        return rows_->sizeHint();
    // A phone-sized space for three keys a row and four rows.
    return QSize(344, 480);
}

QSize NumericKeypadView::minimumSizeHint() const
{
    if (!compact_)
        return rows_->sizeHint();
    // With the keys shrunk to nothing, only padding, gaps and well insets remain. A minimum taken
    // from rows_ would keep the pad from shrinking again.
    return QSize(2 * compactPadding + 2 * compactSpacing + 3 * 2 * HardwareKey::wellInset,
                 2 * compactPadding + 3 * compactSpacing + 4 * 2 * HardwareKey::wellInset);
}

void NumericKeypadView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyLayout();
}

} // namespace corvexa
