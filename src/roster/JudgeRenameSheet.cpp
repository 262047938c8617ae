/*
 * Shows a fixed-width, window-modal dialog that edits one name and reports the outcome through
 * exactly one of two callbacks. Typing re-evaluates trimmedName, which both gates the Save button
 * and produces the text passed on. Saving marks done_ and then accepts, while every other way out
 * ends in the rejected signal, whose handler calls the cancel callback unless done_ is already
 * set.
 */
#include "roster/JudgeRenameSheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/Texts.h"

#include "link/JudgeMessageBounds.h"

namespace corvexa {

JudgeRenameSheet::JudgeRenameSheet(const QString& name, std::function<void(const QString&)> onSave,
                                   std::function<void()> onCancel, QWidget* parent)
    : QDialog(parent)
    , field_(new QLineEdit(name))
    , save_(new QPushButton(localizedText(QStringLiteral("Save"))))
    , onSave_(std::move(onSave))
    , onCancel_(std::move(onCancel))
{
    setObjectName(QStringLiteral("judge-rename-sheet"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(300);

    auto* title = new QLabel(localizedText(QStringLiteral("Rename Judge")));
    QFont headline = title->font();
    headline.setBold(true);
    title->setFont(headline);
    title->setAlignment(Qt::AlignCenter);
    field_->setObjectName(QStringLiteral("judge-rename-name"));
    field_->setPlaceholderText(localizedText(QStringLiteral("Judge name")));
    field_->setFixedWidth(240);
    // The name travels back as the judge name of the device's entries.
    field_->setMaxLength(int(JudgeMessageBounds::maxEntryNameLength));
    auto* cancelButton = new QPushButton(localizedText(QStringLiteral("Cancel")));
    cancelButton->setObjectName(QStringLiteral("judge-rename-cancel"));
    // Inside a QDialog a push button is auto-default and would take Return while focused; turning
    // that off leaves Return to Save.
    cancelButton->setAutoDefault(false);
    save_->setObjectName(QStringLiteral("judge-rename-save"));
    save_->setDefault(true);
    connect(cancelButton, &QPushButton::clicked, this, &JudgeRenameSheet::cancel);
    connect(save_, &QPushButton::clicked, this, &JudgeRenameSheet::save);
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& text) { save_->setEnabled(!trimmedName(text).isEmpty()); });
    // Set by hand once, because textChanged does not fire for the text the field was built with.
    save_->setEnabled(!trimmedName(name).isEmpty());

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cancelButton);
    buttons->addStretch(1);
    buttons->addWidget(save_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(16);
    column->addWidget(title);
    column->addWidget(field_, 0, Qt::AlignHCenter);
    column->addLayout(buttons);

    // Closed any other way (Escape, the window's close): a cancel.
    connect(this, &QDialog::rejected, this, [this] {
        if (!done_) {
            done_ = true;
            if (onCancel_)
                onCancel_();
        }
    });
}

void JudgeRenameSheet::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The name it starts from ("Judge" once an event was assigned) is
    // selected: the first key typed replaces it.
    field_->setFocus(Qt::OtherFocusReason);
    field_->selectAll();
}

QString JudgeRenameSheet::name() const
{
    return field_->text();
}

QString JudgeRenameSheet::trimmedName(const QString& name)
{
    // Separator_Space includes the no-break space but not line breaks. With "\t Ann Lee " start
    // stops at 2 and end at 9, giving "Ann Lee"; an all-blank name gives an empty string.
    auto blank = [](QChar c) { return c == u'\t' || c.category() == QChar::Separator_Space; };
    qsizetype start = 0;
    qsizetype end = name.size();
    while (start < end && blank(name.at(start)))
        ++start;
    while (end > start && blank(name.at(end - 1)))
        --end;
    return name.mid(start, end - start);
}

void JudgeRenameSheet::save()
{
    const QString trimmed = trimmedName(field_->text());
    if (trimmed.isEmpty() || done_)
        return;
    // Set before the callback runs, so a callback that closes the sheet itself cannot also trigger
    // the cancel callback.
    done_ = true;
    if (onSave_)
        onSave_(trimmed);
    accept();
}

void JudgeRenameSheet::cancel()
{
    // The cancel callback is not called here; the rejected handler does it, once for all ways of
    // cancelling.
    reject();
}

} // namespace corvexa
