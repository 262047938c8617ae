#include "sessions/SessionWidgets.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "ui/SymbolIcon.h"
#include "ui/TextContrast.h"
#include "ui/Tints.h"

namespace corvexa {

namespace {

// A symbol drawn as given, also while its row is disabled: a step that
// cannot be taken yet is dimmed by its own ink (see StepRow::setDimmed), not
// by the style's paler copy of the picture, which no longer reads.
class SymbolLabel : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const QPixmap picture = pixmap();
        if (picture.isNull())
            return;
        QPainter painter(this);
        const QSize size = picture.deviceIndependentSize().toSize();
        QRect target(QPoint(0, 0), size);
        target.moveCenter(contentsRect().center());
        painter.drawPixmap(target, picture);
    }
};

QLabel* symbolLabel(const QString& symbol, int size, const QColor& color, int frameWidth = 0)
{
    auto* label = new SymbolLabel;
    label->setPixmap(symbolIcon(symbol, color, size).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    if (frameWidth > 0)
        label->setFixedWidth(frameWidth);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    return label;
}

// A chevron's strokes are a pixel thin: drawn smaller, they never reach
// their ink and read paler than the title beside them.
constexpr int kChevronSize = 15;

// A card's subtitle is set at 11 pixels, whose strokes cover even less of a
// pixel than most text: painted at 7:1 it reads near 4:1 as drawn.
constexpr double kSmallCaptionContrast = 10.0;

void paintRounded(QWidget* widget, qreal radius, const QColor& fill, const QColor& outline, bool pressed)
{
    QPainter painter(widget);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF rect = QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    if (fill.alpha() > 0)
        painter.fillPath(path, fill);
    if (pressed)
        painter.fillPath(path, QColor(0, 0, 0, 18));
    if (outline.alpha() > 0) {
        painter.setPen(QPen(outline, 1));
        painter.drawPath(path);
    }
    if (widget->hasFocus()) {
        painter.setPen(QPen(widget->palette().color(QPalette::Highlight), 2));
        painter.drawPath(path);
    }
}

} // namespace

QFont sizedFont(int pixelSize, QFont::Weight weight)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color, const QString& objectName)
{
    auto* label = new QLabel(text);
    label->setFont(font);
    // The colour given is the one drawn: inside a button the label would
    // otherwise take the button's text role, and a disabled button's pale
    // grey with it.
    label->setForegroundRole(QPalette::WindowText);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    if (!objectName.isEmpty())
        label->setObjectName(objectName);
    return label;
}

// ---- StepRow -------------------------------------------------------------------

StepRow::StepRow(const QString& symbol, const QString& title, bool clickable, QWidget* parent)
    : QAbstractButton(parent)
    , symbol_(symbol)
{
    const QColor ink(0, 0, 0, 217);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(10, 8, 10, 8);
    row->setSpacing(12);
    symbolLabel_ = symbolLabel(symbol, 16, ink, 24);
    row->addWidget(symbolLabel_);
    title_ = styledLabel(title, sizedFont(15, QFont::Medium), ink);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    title_->setMinimumWidth(title_->sizeHint().width()); // never cut
    row->addWidget(title_);
    row->addStretch(1);
    check_ = symbolLabel(QStringLiteral("checkmark.circle.fill"), 16, tintText(Tint::done));
    check_->setObjectName(QStringLiteral("step-done"));
    row->addWidget(check_);
    // In the title's own ink and big enough that its thin strokes reach it.
    chevronLabel_ = symbolLabel(QStringLiteral("chevron.right"), kChevronSize, ink);
    row->addWidget(chevronLabel_);
    // The tick keeps its place while hidden, so a step turning done never
    // squeezes its title.
    QSizePolicy keep = check_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    check_->setSizePolicy(keep);
    check_->setVisible(false);
    chevronLabel_->setVisible(false);
    setText(title);
    if (clickable) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
    } else {
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString StepRow::title() const
{
    return title_->text();
}

void StepRow::setDone(bool done)
{
    done_ = done;
    check_->setVisible(done);
}

void StepRow::setChevron(bool chevron)
{
    chevron_ = chevron;
    chevronLabel_->setVisible(chevron);
}

void StepRow::setFill(const QColor& fill)
{
    fill_ = fill;
    update();
}

void StepRow::setDimmed(bool dimmed)
{
    dimmed_ = dimmed;
    // A step that cannot be taken yet is set in the secondary grey, which
    // still reads.
    const QColor ink = dimmed ? tintText(Tint::secondary) : QColor(0, 0, 0, 217);
    symbolLabel_->setPixmap(symbolIcon(symbol_, ink, 16).pixmap(16, 16));
    QPalette palette = title_->palette();
    palette.setColor(QPalette::WindowText, ink);
    title_->setPalette(palette);
    update();
}

void StepRow::paintEvent(QPaintEvent*)
{
    paintRounded(this, 10, fill_, Qt::transparent, isDown());
}

// ---- ActionCard ----------------------------------------------------------------

ActionCard::ActionCard(const QString& symbol, const QString& subtitle, const QColor& fill, const QColor& outline,
                       QWidget* parent)
    : QAbstractButton(parent)
    , fill_(fill)
    , outline_(outline)
{
    const QColor ink(0, 0, 0, 217);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 14, 14, 14);
    row->setSpacing(12);
    row->addWidget(symbolLabel(symbol, 16, ink, 24));
    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    title_ = styledLabel(QString(), sizedFont(15, QFont::DemiBold), ink);
    title_->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The secondary grey, deepened as far as the card's own fill needs.
    const QColor window = QApplication::palette().color(QPalette::Window);
    const QColor subtitleInk = readableOn(tintText(Tint::secondary),
                                          {composite(fill, Qt::white), composite(fill, window)}, kSmallCaptionContrast);
    subtitle_ = styledLabel(subtitle, sizedFont(TextStyle::caption), subtitleInk);
    subtitle_->setWordWrap(true);
    subtitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(title_);
    texts->addWidget(subtitle_);
    row->addLayout(texts, 1);
    row->addWidget(symbolLabel(QStringLiteral("chevron.right"), kChevronSize, ink));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString ActionCard::title() const
{
    return title_->text();
}

void ActionCard::setTitle(const QString& title)
{
    title_->setText(title);
    setText(title);
}

QString ActionCard::subtitle() const
{
    return subtitle_->text();
}

void ActionCard::paintEvent(QPaintEvent*)
{
    paintRounded(this, 14, fill_, outline_, isDown());
}

} // namespace corvexa
