#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>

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
    box.setInformativeText(QStringLiteral("<p>") + text.toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"))
                           + QStringLiteral("</p>"));
}

} // namespace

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
        if (i == q.cancelButton)
            role = QMessageBox::RejectRole;
        else if (i == q.destructiveButton)
            role = QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(q.buttons.at(i), role);
        button->setProperty("questionIndex", i);
        if (i == defaultButton)
            box->setDefaultButton(button);
        else
            button->setAutoDefault(false);
        if (i == q.cancelButton)
            box->setEscapeButton(button);
    }
    return box;
}

void QtDialogs::inform(QWidget* parent, const Message& m)
{
    std::unique_ptr<QMessageBox> box(makeMessageBox(parent, m));
    box->exec();
}

int QtDialogs::ask(QWidget* parent, const Question& q)
{
    if (q.updates && q.updates->isWithdrawn())
        return -1;
    std::unique_ptr<QMessageBox> box(makeQuestionBox(parent, q));
    if (q.updates) {
        QMessageBox* shown = box.get();
        QObject::connect(q.updates, &QuestionUpdates::textChanged, shown,
                         [shown, title = q.title](const QString& text) { setTitleAndText(*shown, title, text); });
        QObject::connect(q.updates, &QuestionUpdates::withdrawn, shown, [shown] { shown->done(QDialog::Rejected); });
    }
    box->exec();
    if (q.updates && q.updates->isWithdrawn())
        return -1;
    // Closed without a button (no escape button given): cancelled.
    const QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("questionIndex").toInt() : -1;
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const FilePanel& p)
{
    QFileDialog dialog(owner(parent), p.title, p.directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!p.nameFilters.isEmpty())
        dialog.setNameFilters(p.nameFilters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

std::optional<QString> QtDialogs::saveFile(QWidget* parent, const FilePanel& p)
{
    QFileDialog dialog(owner(parent), p.title, p.directory);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!p.nameFilters.isEmpty())
        dialog.setNameFilters(p.nameFilters);
    if (!p.defaultSuffix.isEmpty())
        dialog.setDefaultSuffix(p.defaultSuffix);
    if (!p.suggestedName.isEmpty())
        dialog.selectFile(p.suggestedName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}

bool QtDialogs::print(QWidget* parent, QPrinter& printer)
{
    QPrintDialog dialog(&printer, owner(parent));
    return dialog.exec() == QDialog::Accepted;
}

} // namespace corvexa
