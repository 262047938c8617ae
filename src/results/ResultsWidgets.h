#pragma once
// Small building blocks shared by the results and awards views: fonts of the
// platform's text styles, dividers, empty states and ranked rows.

#include <QFont>
#include <QLabel>
#include <QString>
#include <QStringList>

#include "ui/LayoutItems.h"

class QFrame;
class QLayout;
class QPushButton;
class QWidget;

namespace corvexa::results {

// The application font scaled to a text style, optionally bold.
QFont styleFont(qreal pixelSize, QFont::Weight weight = QFont::Normal);
inline QFont largeTitleFont() { return styleFont(26, QFont::Bold); }
inline QFont title2Font() { return styleFont(20, QFont::Bold); }
inline QFont title3Font() { return styleFont(17); }
inline QFont headlineFont() { return styleFont(13, QFont::DemiBold); }
inline QFont subheadlineFont() { return styleFont(12); }
inline QFont captionFont() { return styleFont(11); }

QLabel* label(const QString& text, const QFont& font, const QString& objectName = {});
QFrame* divider();

// A centred column: a symbol, a headline and optional lines below, in the
// secondary colour.
QWidget* emptyState(const QString& objectName, const QString& symbol, int symbolSize, const QString& headline,
                    const QStringList& lines = {});

// A prominent push button with a symbol.
QPushButton* prominentButton(const QString& objectName, const QString& text, const QString& symbol);

// One ranked row: the place centred in a 30-point slot, the name, a flexible
// space and the score with two decimals, bold.
QWidget* rankedRow(const QString& place, const QString& name, const QString& score, const QFont& font);

// A title that wraps at word boundaries onto at most `maxLines` lines and
// ends the last one with "…" when even those are too few; its text() and
// tooltip stay the whole title. It is as tall as the lines it shows.
class ClampedTitleLabel : public QLabel {
public:
    ClampedTitleLabel(int maxLines, QWidget* parent = nullptr);

    void setTitle(const QString& title); // text and tooltip
    // The lines drawn at the label's width (or at `width`).
    QStringList shownLines() const { return linesFor(contentsRect().width()); }
    QStringList linesFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int maxLines_;
};

} // namespace corvexa::results
