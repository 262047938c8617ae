#pragma once
// The judge's number pad: rows of large keys, each in its well, that edit a
// number held as text by the creator.
//
// Key rule (pressKey): "⌫" removes the last character (an empty text stays
// empty); "." is appended unless the text already holds one; any other key
// appends its text. Nothing limits the length, the decimals or the range.
//
// Layout: regular keys are 104 x 104 with 20 points between wells and rows,
// padded 16 on every side. The compact layout reads the space it is given
// (W x H) and makes every key (W - 44) / 3 wide and min(H / 4 - 10, width)
// high, 10 points apart, padded 12: it is sized for three keys a row and
// four rows. Wells are 4 points larger than their keys. The rows sit centred
// in the pad: the compact rows are 12 points wider than W (the wells), and
// 30 points taller than H while H bounds the key height, so what does not
// fit is shared by both sides.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace corvexa {

class HardwareKey;

// The creator's text, read and written through a getter and a setter.
struct TextBinding {
    std::function<QString()> get;
    std::function<void(const QString&)> set;
};

class NumericKeypadView : public QWidget {
    Q_OBJECT
public:
    // `keys`: the rows of key texts; texts within the pad are distinct.
    NumericKeypadView(TextBinding text, const QList<QStringList>& keys, bool compact = false,
                      QWidget* parent = nullptr);

    const QList<QStringList>& keys() const { return keys_; }

    // The horizontal size class: compact selects the compact layout.
    bool isCompact() const { return compact_; }
    void setCompact(bool compact);
    // The vertical size class: kept for the creator, it does not change the layout.
    bool isVerticallyCompact() const { return verticallyCompact_; }
    void setVerticallyCompact(bool compact) { verticallyCompact_ = compact; }

    // Applies the key rule to the creator's text.
    void pressKey(const QString& key);
    // The key rule on its own.
    static QString applyKey(const QString& text, const QString& key);

    // The key widget for a key text, or null.
    HardwareKey* keyWidget(const QString& key) const;
    // The size every key has now.
    QSizeF keySize() const { return keySize_; }
    // Key size of the compact layout in a space of that size.
    static QSizeF compactKeySize(QSizeF space);

    static constexpr qreal regularKeySide = 104;
    static constexpr int regularSpacing = 20;
    static constexpr int regularPadding = 16;
    static constexpr int compactSpacing = 10;
    static constexpr int compactPadding = 12;
    static constexpr qreal wellCornerRadius = 14;
    static inline const QString deleteKey = QStringLiteral("⌫");

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void build();
    void applySizePolicy();
    void applyLayout();

    TextBinding text_;
    QList<QStringList> keys_;
    bool compact_;
    bool verticallyCompact_ = false;
    QSizeF keySize_;
    // The rows, centred in the pad by hand: in the compact layout their size
    // follows the pad's, so the pad must not take its size from them.
    QWidget* rows_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QHash<QString, HardwareKey*> keyWidgets_;
    QList<QWidget*> wells_;
};

} // namespace corvexa
