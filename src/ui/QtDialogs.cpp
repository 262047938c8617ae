/*
 * Builds message boxes, file dialogs and the print dialog from plain descriptions, runs them
 * modally and turns the outcome into a return value. The dialogs are held by Shown while their
 * nested event loop runs, because their parent window can be destroyed in that time. After the
 * loop, the dialog may be touched only if Shown::exec() returned true. A cancelled dialog and one
 * lost with its window give the caller the same answer: -1, no value or false.
 */
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

#include "ui/Dialogs.h"
#include "ui/WindowStacking.h"

namespace corvexa {

namespace {

// The title in bold inside the box (window titles are not always shown),
// the message under it as plain text.
void setTitleAndText(QMessageBox& box, const QString& title, const QString& text)
{
    box.setTextFormat(Qt::RichText);
    box.setText(QStringLiteral("<b>") + title.toHtmlEscaped() + QStringLiteral("</b>"));
    // Escaping comes before the line breaks are replaced; the other way round the <br> tags would
    // be escaped and shown as text. "a < b\nc" becomes "<p>a &lt; b<br>c</p>".
    box.setInformativeText(QStringLiteral("<p>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
                           + QStringLiteral("</p>"));
}

// A box or panel shown in a nested event loop, owned once: by its parent
// window, which may go (and take it along) while it is up, and otherwise
// deleted here when it is closed.
template <typename Box>
class Shown {
public:
    explicit Shown(Box* box)
        : box_(box)
    {
    }
    // The QPointer turns null when the parent window has already deleted the box, and deleting
    // null does nothing, so the box is never deleted twice.
    ~Shown() { delete box_.data(); }
    Shown(const Shown&) = delete;
    Shown& operator=(const Shown&) = delete;

    // Runs the box; false when it went with its window meanwhile.
    bool exec(int* result = nullptr)
    {
        // The code is kept in a local because the box may no longer exist when exec() returns.
        // `result` is written even then, so callers look at the return value first.
        const int code = box_->exec();
        if (result)
            *result = code;
        return !box_.isNull();
    }
    // Null once the box has gone with its window.
    Box* operator->() const { return box_.data(); }
    Box* get() const { return box_.data(); }

private:
    QPointer<Box> box_;
};

} // namespace

// Keeps Return from triggering the destructive button. With buttons {Delete, Cancel}, default 0,
// destructive 0 and cancel 1, the answer is 1; without a usable cancel button it is -1, no default
// at all. An index outside the list also gives -1.
int effectiveDefaultButton(const Question& q)
{
    if (q.defaultButton < 0 || q.defaultButton >= q.buttons.size())
        return -1;
    if (q.defaultButton != q.destructiveButton)
        return q.defaultButton;
    return q.cancelButton >= 0 && q.cancelButton < q.buttons.size() && q.cancelButton != q.destructiveButton
        ? q.cancelButton
        : -1;
}

QWidget* QtDialogs::owner(QWidget* parent)
{
    // The dialog belongs to the whole window, so the deletion of just the widget that asked does
    // not take it along.
    if (parent)
        return parent->window();
    return mainWindow();
}

QMessageBox* QtDialogs::makeMessageBox(QWidget* parent, const Message& m)
{
    auto* box = new QMessageBox(m.isWarning ? QMessageBox::Warning : QMessageBox::Information, m.title, QString(),
                                QMessageBox::NoButton, owner(parent));
    setTitleAndText(*box, m.title, m.text);
    box->addButton(m.button, QMessageBox::AcceptRole);
    return box;
}

QMessageBox* QtDialogs::makeQuestionBox(QWidget* parent, const Question& q)
{
    auto* box = new QMessageBox(QMessageBox::Question, q.title, QString(), QMessageBox::NoButton, owner(parent));
    const int defaultButton = effectiveDefaultButton(q);
    setTitleAndText(*box, q.title, q.text);
    for (int i = 0; i < q.buttons.size(); ++i) {
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        // Cancel is tested first, so a button given as both cancel and destructive gets the reject
        // role.
        if (i == q.cancelButton)
            role = QMessageBox::RejectRole;
        else if (i == q.destructiveButton)
            role = QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(q.buttons.at(i), role);
        // The box arranges its buttons by role and platform, so their places do not tell the
        // caller's index; ask() reads it back from this property.
        button->setProperty("questionIndex", i);
        // Push buttons in a dialog are auto-default, and the dialog would make one of them the
        // default when none is set. Turning that off keeps a result of -1 meaning that Return
        // presses no button by default.
        if (i == defaultButton)
            box->setDefaultButton(button);
        else
            button->setAutoDefault(false);
        // Escape or closing the box then counts as a click on this button, so ask() returns its
        // index and not -1.
        if (i == q.cancelButton)
            box->setEscapeButton(button);
    }
    return box;
}

void QtDialogs::inform(QWidget* parent, const Message& m)
{
    Shown<QMessageBox> box(makeMessageBox(parent, m));
    box.exec();
}

int QtDialogs::ask(QWidget* parent, const Question& q)
{
    // A withdrawal from before the connections below would not be signalled again, and the box
    // would stay up.
    if (q.updates && q.updates->isWithdrawn())
        return -1;
    Shown<QMessageBox> box(makeQuestionBox(parent, q));
    if (q.updates) {
        QMessageBox* shown = box.get();
        // The box is the context object of both connections, so they end with it and the captured
        // pointer is not used afterwards.
        QObject::connect(q.updates, &QuestionUpdates::textChanged, shown,
                         [shown, title = q.title](const QString& text) { setTitleAndText(*shown, title, text); });
        QObject::connect(q.updates, &QuestionUpdates::withdrawn, shown, [shown] { shown->done(QDialog::Rejected); });
    }
    // A question whose window went while it was up is cancelled.
    if (!box.exec() || (q.updates && q.updates->isWithdrawn()))
        return -1;
    // Closed without a button (no escape button given): cancelled.
    const QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("questionIndex").toInt() : -1;
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const FilePanel& p)
{
    Shown<QFileDialog> dialog(new QFileDialog(owner(parent), p.title, p.directory));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    if (!p.nameFilters.isEmpty())
        dialog->setNameFilters(p.nameFilters);
    int result = QDialog::Rejected;
    // The order matters: selectedFiles() is reached only when the dialog still exists and was
    // accepted.
    if (!dialog.exec(&result) || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const FilePanel& p)
{
    Shown<QFileDialog> dialog(new QFileDialog(owner(parent), p.title, p.directory));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    if (!p.nameFilters.isEmpty())
        dialog->setNameFilters(p.nameFilters);
    // Added to a name typed without a suffix: "scores" becomes "scores.csv" when the suffix is
    // "csv".
    if (!p.defaultSuffix.isEmpty())
        dialog->setDefaultSuffix(p.defaultSuffix);
    if (!p.suggestedName.isEmpty())
        dialog->selectFile(p.suggestedName);
    int result = QDialog::Rejected;
    if (!dialog.exec(&result) || result != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

bool QtDialogs::print(QWidget* parent, QPrinter& printer)
{
    // The dialog writes the user's choices into the caller's printer. True means that they were
    // accepted; nothing is printed here.
    Shown<QPrintDialog> dialog(new QPrintDialog(&printer, owner(parent)));
    int result = QDialog::Rejected;
    return dialog.exec(&result) && result == QDialog::Accepted;
}

} // namespace corvexa
