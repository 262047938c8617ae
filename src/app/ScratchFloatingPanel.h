#pragma once
// The floating scratch card: the director types bib numbers ("12,15,23") and
// each one toggles that athlete's scratch through the host controller, in the
// order typed; a bib that two athletes hold (an import can take a bib twice)
// asks which of them is meant, and Cancel leaves both; then the card closes. Only digits, commas and blanks stay in
// the field. The card can be dragged anywhere over its window.
//
// Its host creates a new card each time it shows one and removes it when the
// card asks to close (closeRequested).

#include <QFrame>
#include <QPoint>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace corvexa {

class Dialogs;
class HostController;

class ScratchFloatingPanel : public QFrame {
    Q_OBJECT
public:
    ScratchFloatingPanel(HostController& host, Dialogs& dialogs, QWidget* parent = nullptr);

    // Removes every character that is not numeric, a comma or a blank.
    static QString filterBibText(const QString& text);
    // The bib numbers of a typed text, in order; empty when none reads.
    static QList<int> parseBibs(const QString& text);

    // Toggles the typed bibs (asking which athlete, for a bib two hold)
    // and asks to close; nothing when none reads.
    void applyScratches();

    QLineEdit* bibField() const { return field_; }
    // Where the card rests after the last drag, from its place at the centre.
    QPoint offset() const { return offset_; }
    QPoint dragOffset() const { return dragOffset_; }

Q_SIGNALS:
    void closeRequested();
    // The card moved; its host places it again.
    void offsetChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HostController& host_;
    Dialogs& dialogs_;
    QLabel* title_;
    QToolButton* close_;
    QLineEdit* field_;
    QPushButton* scratch_;
    QPoint offset_;
    QPoint dragOffset_;
    QPoint pressAt_;
    bool pressing_ = false;
    bool dragging_ = false;
};

} // namespace corvexa
