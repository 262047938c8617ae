#pragma once
// The dialog seam for window tests: answers come from a queue the test fills
// beforehand, every request is recorded (kind, title, text, buttons, panel
// fields), and a request with no matching answer fails the test and is
// answered as cancelled. Nothing ever blocks: a question may be held open,
// the event loop running meanwhile as under a real one, only until a
// condition holds or its asker withdraws it. Alerts (inform) need no answer.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include <QPageLayout>
#include <QPrinter>

#include "TestSupport.h"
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
        QStringList laterTexts = {}; // ask: the texts its asker gave it while it was held open
        bool withdrawn = false;    // ask: taken back by its asker while held open
    };

    // Queues the answer to the next question, file panel or print dialog.
    void answerAsk(int buttonIndex) { answers_.push_back({Kind::ask, buttonIndex, QString(), false}); }
    // Holds the next question open, the event loop running, until `ready`
    // holds (then answers `buttonIndex`) or its asker withdraws it (-1).
    // A question still open when the wait gives up fails the test.
    void answerAskWhen(std::function<bool()> ready, int buttonIndex)
    {
        answers_.push_back({Kind::ask, buttonIndex, QString(), false, std::move(ready)});
    }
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
        if (!answer)
            return -1;
        if (!answer->ready)
            return answer->index;
        const qsizetype at = requests_.size() - 1;
        QObject held;
        if (q.updates) {
            QObject::connect(q.updates, &QuestionUpdates::textChanged, &held,
                             [this, at](const QString& text) { requests_[at].laterTexts.push_back(text); });
        }
        const auto withdrawn = [&q] { return q.updates && q.updates->isWithdrawn(); };
        if (!waitUntil([&] { return withdrawn() || answer->ready(); })) {
            ADD_FAILURE() << "A held question was neither answered nor withdrawn: " << q.title.toStdString();
            return -1;
        }
        if (withdrawn()) {
            requests_[at].withdrawn = true;
            return -1;
        }
        return answer->index;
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
        std::function<bool()> ready = {}; // ask: held open until it holds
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
