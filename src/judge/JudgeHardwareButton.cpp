/*
 * Builds a selectable name button from two overlapping widgets: a well, and a cap that draws the
 * name and a check mark. The outer widget holds the state and the geometry, and the cap keeps none
 * of its own, reading both back through its owner pointer at each paint. Setters therefore store
 * the new state and repaint the cap, or resize both widgets when the compact flag changes. A click
 * on the cap runs the stored action; it does not change the selection here.
 */
#include "judge/JudgeHardwareButton.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QPainter>

#include <cmath>

#include "judge/KeyButton.h"
#include "judge/KeyPainting.h"
#include "judge/KeyText.h"
#include "judge/KeyWell.h"

namespace corvexa {

namespace {
const QColor checkMarkGreen = QColor::fromRgbF(0.204f, 0.780f, 0.349f);

// Weight and size match what paintCap() passes to fitKeyText(), so the width measured in
// nameRect() suits the text that is drawn. Change them together.
QFont nameFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setWeight(QFont::Bold);
    font.setPixelSize(pixelSize);
    return font;
}
} // namespace

// The cap of a judge button: it draws from its owner's state.
class JudgeButtonCap : public KeyButton {
public:
    // The base class is given its size from owner->isCompact(), so the owner must have set its
    // compact flag before creating the cap. The owner is also the parent widget, which deletes the
    // cap, so the plain pointer stays valid.
    explicit JudgeButtonCap(JudgeHardwareButton* owner)
        : KeyButton(std::make_unique<HardwareKeyStyle>(), JudgeHardwareButton::capSize(owner->isCompact()), owner)
        , owner_(owner)
    {
    }

protected:
    void paintCap(QPainter& painter, const QRectF& cap) override
    {
        const bool selected = owner_->isSelected();
        const qreal r = JudgeHardwareButton::cornerRadius;
        painter.fillPath(roundedKeyShape(cap, r), selected ? QColor(Qt::white) : greyLevel(0.15));
        strokeKeyOutline(painter, cap, r, whiteAt(0.18));

        // The owner works out its rectangles for the cap at rest. Adding the offset between the
        // drawn cap and capRect() makes the text follow a moved cap: one drawn 2 lower gets its
        // name 2 lower. The check mark's slot is shifted in the same way.
        const QRectF name = owner_->nameRect().translated(cap.topLeft() - capRect().topLeft());
        const FittedText fitted = fitKeyText(owner_->name(), owner_->fontPixelSize(), QFont::Bold, name.width(), 1);
        painter.setFont(fitted.font);
        painter.setPen(selected ? QColor(Qt::black) : QColor(Qt::white));
        painter.drawText(name, Qt::AlignCenter, fitted.text);

        if (owner_->isCheckMarkShown()) {
            const QRectF slot = owner_->checkMarkSlot().translated(cap.topLeft() - capRect().topLeft());
            paintCheckmarkCircleFill(painter, slot.center(), owner_->fontPixelSize(), checkMarkGreen,
                                     selected ? QColor(Qt::white) : greyLevel(0.15));
        }
    }

private:
    JudgeHardwareButton* owner_;
};

JudgeHardwareButton::JudgeHardwareButton(const QString& name, bool isSelected, bool hasVoted,
                                         std::function<void()> action, bool compact, QWidget* parent)
    : QWidget(parent)
    , name_(name)
    , isSelected_(isSelected)
    , hasVoted_(hasVoted)
    , action_(std::move(action))
    , compact_(compact)
{
    well_ = new KeyWell(cornerRadius, this);
    well_->setObjectName(QStringLiteral("judge-button-well"));
    button_ = new JudgeButtonCap(this);
    button_->setObjectName(QStringLiteral("judge-button-cap"));
    button_->setAccessibleName(name);
    connect(button_, &QAbstractButton::clicked, this, [this] {
        if (action_)
            action_();
    });

    // The well and the button share one cell; the button, added last, lies
    // on top and reaches over the shadow's room, with the cap centred on the
    // well.
    const QMarginsF reach = button_->keyStyle().overhang();
    // Gives the space needed beyond the well on one side. With an inset of 3, a reach of 12.4
    // rounds up to 13 and leaves 10, while a reach of 2.5 rounds up to 3 and leaves 0. The maximum
    // stops a short reach from giving a negative margin.
    auto room = [](qreal r, int inset) { return std::max(0, int(std::ceil(r)) - inset); };
    const QSize inset = (wellSize(false) - capSize(false)) / 2;
    const QMargins shadowRoom(room(reach.left(), inset.width()), room(reach.top(), inset.height()),
                              room(reach.right(), inset.width()), room(reach.bottom(), inset.height()));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    auto* wellBox = new QVBoxLayout;
    wellBox->setContentsMargins(shadowRoom);
    wellBox->addWidget(well_);
    grid->addLayout(wellBox, 0, 0);
    grid->addWidget(button_, 0, 0);
    // The cap lies deeper than the well by the inset, so its margin is the shadow's room plus 3:
    // 10 around the well becomes 13 around the cap.
    button_->setContentsMargins(shadowRoom + QMargins(inset.width(), inset.height(), inset.width(), inset.height()));
    // Comes last because it uses both child widgets.
    applySize();
}

void JudgeHardwareButton::setName(const QString& name)
{
    name_ = name;
    button_->setAccessibleName(name);
    button_->update();
}

void JudgeHardwareButton::setSelected(bool selected)
{
    isSelected_ = selected;
    button_->update();
}

void JudgeHardwareButton::setHasVoted(bool voted)
{
    hasVoted_ = voted;
    button_->update();
}

void JudgeHardwareButton::setCompact(bool compact)
{
    compact_ = compact;
    applySize();
}

void JudgeHardwareButton::applySize()
{
    // Both sizes keep the cap 3 points inside the well, so the button's
    // margins stay as they are.
    well_->setFixedSize(wellSize(compact_));
    button_->setCapSize(capSize(compact_));
}

int JudgeHardwareButton::fontPixelSize() const
{
    return compact_ ? 18 : 22;
}

// Name, gap and mark slot are centred as one line, and the slot is counted even when no mark is
// shown, so the name does not shift when a vote arrives. Of the three spacings taken from the
// room, two are for the cap's outer edges and one is the gap before the mark. A name that fills
// the room thus makes a line of the cap's width less two spacings, starting one spacing from the
// edge.
QRectF JudgeHardwareButton::nameRect() const
{
    const QRectF cap = button_->capRect();
    const QFontMetricsF metrics(nameFont(fontPixelSize()));
    // A long name is cut short of the cap's edges.
    const qreal room = cap.width() - 2 * itemSpacing - itemSpacing - checkMarkSlotWidth;
    const qreal width = std::min(room, metrics.horizontalAdvance(name_));
    const qreal line = width + itemSpacing + checkMarkSlotWidth;
    return QRectF(cap.center().x() - line / 2, cap.top(), width, cap.height());
}

// Derived from nameRect() so the mark stays beside the name whatever its length. It has the full
// cap height, which puts its centre, where the mark is drawn, at the cap's mid-height.
QRectF JudgeHardwareButton::checkMarkSlot() const
{
    const QRectF name = nameRect();
    return QRectF(name.right() + itemSpacing, name.top(), checkMarkSlotWidth, name.height());
}

QSize JudgeHardwareButton::wellSize(bool compact)
{
    return compact ? QSize(146, 62) : QSize(186, 70);
}

// Each size must stay 6 smaller than its well in both directions: 186 - 180 and 70 - 64, or 146 -
// 140 and 62 - 56. The constructor takes the inset of 3 from the larger pair alone, and
// applySize() does not recompute the margins.
QSize JudgeHardwareButton::capSize(bool compact)
{
    return compact ? QSize(140, 56) : QSize(180, 64);
}

} // namespace corvexa
