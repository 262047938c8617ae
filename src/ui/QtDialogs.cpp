#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>

#include <memory>

#include "ui/Dialogs.h"

namespace corvexa {

QMessageBox* QtDialogs::makeMessageBox(QWidget* parent, const Message& m)
{
    auto* box = new QMessageBox(m.isWarning ? QMessageBox::Warning : QMessageBox::Information, m.title, m.text,
                                QMessageBox::NoButton, parent);
    box->addButton(m.button, QMessageBox::AcceptRole);
    return box;
}

QMessageBox* QtDialogs::makeQuestionBox(QWidget* parent, const Question& q)
{
    auto* box = new QMessageBox(QMessageBox::Question, q.title, q.text, QMessageBox::NoButton, parent);
    for (int i = 0; i < q.buttons.size(); ++i) {
        QMessageBox::ButtonRole role = QMessageBox::AcceptRole;
        if (i == q.cancelButton)
            role = QMessageBox::RejectRole;
        else if (i == q.destructiveButton)
            role = QMessageBox::DestructiveRole;
        QPushButton* button = box->addButton(q.buttons.at(i), role);
        button->setProperty("questionIndex", i);
        if (i == q.defaultButton)
            box->setDefaultButton(button);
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
    std::unique_ptr<QMessageBox> box(makeQuestionBox(parent, q));
    box->exec();
    // Closed without a button (no escape button given): cancelled.
    const QAbstractButton* clicked = box->clickedButton();
    return clicked ? clicked->property("questionIndex").toInt() : -1;
}

std::optional<QString> QtDialogs::openFile(QWidget* parent, const FilePanel& p)
{
    QFileDialog dialog(parent, p.title, p.directory);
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
    QFileDialog dialog(parent, p.title, p.directory);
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
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace corvexa
