#pragma once
// A label that wraps its text onto at most `maxLines` lines and cuts what
// does not fit with an ellipsis; the whole text is its tooltip when cut.

#include <QWidget>

namespace corvexa {

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(QString text, int maxLines, QWidget* parent = nullptr);

    QString text() const { return text_; }
    // The lines as drawn at the current width.
    QStringList shownLines() const;

    // The text wrapped at word boundaries (anywhere in a word too long for a
    // line) onto at most `maxLines` lines of `width`, the last one shortened
    // with "…" when more would follow; nothing for an empty text or no width.
    static QStringList wrappedLines(const QString& text, const QFont& font, qreal width, int maxLines);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QStringList linesFor(qreal width) const;

    QString text_;
    int maxLines_;
};

} // namespace corvexa
