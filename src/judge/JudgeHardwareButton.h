#pragma once
// A wide judge key labelled with a name: a cap in a well, white with black
// text when selected and dark grey with white text otherwise, with a green
// check mark beside the name once the judge has voted (its slot is kept when
// there is none, so the name does not move). It presses with
// HardwareKeyStyle and runs its action when clicked.
//
// Sizes (compact / regular): well 146 x 62 / 186 x 70, cap 140 x 56 / 180 x 64,
// name and check mark 18 / 22 points. The widget keeps room around the well
// for the cap's shadow.

#include <QString>
#include <QWidget>

#include <functional>

namespace corvexa {

class KeyButton;
class KeyWell;

class JudgeHardwareButton : public QWidget {
    Q_OBJECT
public:
    JudgeHardwareButton(const QString& name, bool isSelected, bool hasVoted, std::function<void()> action,
                        bool compact, QWidget* parent = nullptr);

    const QString& name() const { return name_; }
    void setName(const QString& name);
    bool isSelected() const { return isSelected_; }
    void setSelected(bool selected);
    bool hasVoted() const { return hasVoted_; }
    void setHasVoted(bool voted);
    bool isCompact() const { return compact_; }
    void setCompact(bool compact);

    KeyWell* well() const { return well_; }
    KeyButton* button() const { return button_; }

    // Where the name and the check mark's slot sit on the released cap, in
    // the button's coordinates.
    QRectF nameRect() const;
    QRectF checkMarkSlot() const;
    bool isCheckMarkShown() const { return hasVoted_; }
    int fontPixelSize() const;

    static QSize wellSize(bool compact);
    static QSize capSize(bool compact);
    static constexpr qreal cornerRadius = 16;
    static constexpr qreal itemSpacing = 12;
    static constexpr qreal checkMarkSlotWidth = 24;

private:
    friend class JudgeButtonCap;
    void applySize();

    QString name_;
    bool isSelected_;
    bool hasVoted_;
    std::function<void()> action_;
    bool compact_;
    KeyWell* well_ = nullptr;
    KeyButton* button_ = nullptr;
};

} // namespace corvexa
