#pragma once
// The dialog seam for window tests: answers come from a queue the test fills
// beforehand, every request is recorded (kind, title, text, buttons, panel
// fields), and a request with no matching answer fails the test and is
// answered as cancelled. Nothing ever blocks. Alerts (inform) need no answer.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include <QPageLayout>
#include <QPrinter>

#include "ui/Dialogs.h"

namespace corvexa::testing {

class ScriptedDialogs : public Dialogs {
public:
    enum class Kind { inform, ask, openFile, saveFile, print };

    struct Request {
        Kind kind;
        QString title;
        QString text;
        QStringList buttons;      // ask
        QStringList nameFilters;  // file panels
        QString suggestedName;    // save panel
        QString directory;        // file panels
        QPageLayout pageLayout;   // print: the printer's page as the dialog was opened
        QWidget* parent = nullptr; // the widget the request was made for
        int defaultButton = -1;    // ask: the button Return chooses
        int cancelButton = -1;     // ask: the button Escape chooses
        int destructiveButton = -1; // ask
    };

    // Queues the answer to the next question, file panel or print dialog.
    void answerAsk(int buttonIndex) { answers_.push_back({Kind::ask, buttonIndex, QString(), false}); }
    // No value: the panel was cancelled.
    void answerOpenFile(const std::optional<QString>& path)
    {
        answers_.push_back({Kind::openFile, 0, path.value_or(QString()), path.has_value()});
    }
    void answerSaveFile(const std::optional<QString>& path)
    {
        answers_.push_back({Kind::saveFile, 0, path.value_or(QString()), path.has_value()});
    }
    void answerPrint(bool accepted) { answers_.push_back({Kind::print, 0, QString(), accepted}); }
    // Prints to a PDF file at `path`, as "Save as PDF" in the print dialog.
    void answerPrintToFile(const QString& path) { answers_.push_back({Kind::print, 0, path, true}); }

    const QList<Request>& requests() const { return requests_; }
    QList<Request> requestsOf(Kind kind) const
    {
        QList<Request> out;
        for (const Request& r : requests_)
            if (r.kind == kind)
                out.push_back(r);
        return out;
    }
    // Answers queued and not yet asked for.
    qsizetype pendingAnswers() const { return qsizetype(answers_.size()); }
    void clear()
    {
        requests_.clear();
        answers_.clear();
    }

    void inform(QWidget* parent, const Message& m) override
    {
        requests_.push_back({Kind::inform, m.title, m.text, {m.button}, {}, {}, {}, {}, parent});
    }

    int ask(QWidget* parent, const Question& q) override
    {
        requests_.push_back({Kind::ask, q.title, q.text, q.buttons, {}, {}, {}, {}, parent, q.defaultButton,
                             q.cancelButton, q.destructiveButton});
        const auto answer = take(Kind::ask, q.title);
        return answer ? answer->index : -1;
    }
    std::optional<QString> openFile(QWidget* parent, const FilePanel& p) override
    {
        requests_.push_back({Kind::openFile, p.title, {}, {}, p.nameFilters, p.suggestedName, p.directory, {}, parent});
        const auto answer = take(Kind::openFile, p.title);
        return answer && answer->accepted ? std::optional<QString>(answer->path) : std::nullopt;
    }
    std::optional<QString> saveFile(QWidget* parent, const FilePanel& p) override
    {
        requests_.push_back({Kind::saveFile, p.title, {}, {}, p.nameFilters, p.suggestedName, p.directory, {}, parent});
        const auto answer = take(Kind::saveFile, p.title);
        return answer && answer->accepted ? std::optional<QString>(answer->path) : std::nullopt;
    }
    bool print(QWidget* parent, QPrinter& printer) override
    {
        requests_.push_back({Kind::print, {}, {}, {}, {}, {}, {}, printer.pageLayout(), parent});
        const auto answer = take(Kind::print, QStringLiteral("print"));
        if (answer && answer->accepted && !answer->path.isEmpty()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(answer->path);
        }
        return answer && answer->accepted;
    }

private:
    struct Answer {
        Kind kind;
        int index;
        QString path; // file panels: the chosen file; print: the PDF printed to, if any
        bool accepted; // print: printed; file panels: a file was chosen
    };

    std::optional<Answer> take(Kind kind, const QString& what)
    {
        if (answers_.empty() || answers_.front().kind != kind) {
            ADD_FAILURE() << "Unexpected dialog request with no scripted answer: " << what.toStdString();
            return std::nullopt;
        }
        Answer answer = answers_.front();
        answers_.pop_front();
        return answer;
    }

    QList<Request> requests_;
    std::deque<Answer> answers_;
};

} // namespace corvexa::testing
