#pragma once
// The small pieces the session views are drawn with: fonts by size, a
// caption label, the step row of the sessions list and the big tappable
// cards ("Prepare Groups for Session 2", "Confirm Session 2").

#include <QAbstractButton>
#include <QColor>
#include <QFont>
#include <QLabel>

namespace corvexa {

// The application font at a pixel size and weight.
QFont sizedFont(int pixelSize, QFont::Weight weight = QFont::Normal);
// Text styles of the session views.
namespace TextStyle {
inline constexpr int caption = 11;
inline constexpr int callout = 13;
inline constexpr int subheadline = 12;
inline constexpr int headline = 14;
inline constexpr int title3 = 18;
inline constexpr int title2 = 21;
} // namespace TextStyle

// A label with a font, a colour and an object name.
QLabel* styledLabel(const QString& text, const QFont& font, const QColor& color = QColor(0, 0, 0, 220),
                    const QString& objectName = {});

// A row with a symbol, a title, a check mark once done and an optional
// chevron, on a rounded fill. As a button it can be clicked; as a plain row
// it lets clicks through.
class StepRow : public QAbstractButton {
    Q_OBJECT
public:
    StepRow(const QString& symbol, const QString& title, bool clickable, QWidget* parent = nullptr);

    QString title() const;
    bool isDone() const { return done_; }
    void setDone(bool done);
    bool hasChevron() const { return chevron_; }
    void setChevron(bool chevron);
    void setFill(const QColor& fill);
    // Drawn at half strength (a step that cannot be taken yet).
    bool isDimmed() const { return dimmed_; }
    void setDimmed(bool dimmed);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString symbol_;
    QLabel* symbolLabel_ = nullptr;
    QLabel* title_;
    QLabel* check_;
    QLabel* chevronLabel_;
    QColor fill_ = Qt::transparent;
    bool done_ = false;
    bool chevron_ = false;
    bool dimmed_ = false;
};

// A wide card button: a symbol, a title over a subtitle, and a chevron.
class ActionCard : public QAbstractButton {
    Q_OBJECT
public:
    ActionCard(const QString& symbol, const QString& subtitle, const QColor& fill, const QColor& outline,
               QWidget* parent = nullptr);

    QString title() const;
    void setTitle(const QString& title);
    QString subtitle() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QColor fill_;
    QColor outline_;
};

} // namespace corvexa
