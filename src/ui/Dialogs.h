#pragma once
// The one seam for alerts, questions, file panels and the print dialog.
//
// Views never call QMessageBox, QFileDialog or QPrintDialog themselves: they
// ask a Dialogs. QtDialogs shows the real ones; tests hand a scripted one
// that answers at once, so no test ever blocks.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

class QMessageBox;
class QPrinter;
class QWidget;

namespace corvexa {

// An alert with one button.
struct Message {
    QString title;
    QString text;
    QString button = QStringLiteral("OK");
    bool isWarning = false;
};

// What the asker of a question may still do while it is shown: give it a
// new text, or take it back (ask() then returns -1, as for a question
// cancelled). Owned by the asker, for as long as it asks.
class QuestionUpdates : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    void setText(const QString& text) { Q_EMIT textChanged(text); }
    void withdraw()
    {
        if (std::exchange(withdrawn_, true))
            return;
        Q_EMIT withdrawn();
    }
    bool isWithdrawn() const { return withdrawn_; }

Q_SIGNALS:
    void textChanged(const QString& text);
    void withdrawn();

private:
    bool withdrawn_ = false;
};

// A question with its buttons, left to right as the platform lays them out.
struct Question {
    QString title;
    QString text;
    QStringList buttons;       // at least one
    int cancelButton = -1;     // the button Escape chooses; -1: none
    int defaultButton = -1;    // the button Return chooses; -1: none
    int destructiveButton = -1; // drawn as destructive; -1: none
    QPointer<QuestionUpdates> updates = {}; // none: the question stays as asked
};

// The button Return chooses as shown: never the destructive one. A question
// whose default is its destructive button gets its cancel button (or none)
// as the default, so Return never deletes, discards or ends anything.
int effectiveDefaultButton(const Question& q);

// An open or save panel.
struct FilePanel {
    QString title;
    QString directory;      // starting folder; empty: the platform's choice
    QString suggestedName;  // the save panel's name field
    QStringList nameFilters; // e.g. "CSV files (*.csv)"
    QString defaultSuffix;  // added to a chosen name without one, e.g. "csv"
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // An alert with one button; returns when it is closed.
    virtual void inform(QWidget* parent, const Message& m) = 0;
    // The chosen button's index; -1 when the question was cancelled.
    virtual int ask(QWidget* parent, const Question& q) = 0;
    // The chosen file; no value when cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const FilePanel& p) = 0;
    virtual std::optional<QString> saveFile(QWidget* parent, const FilePanel& p) = 0;
    // The print dialog for `printer`; true when the director chose to print.
    virtual bool print(QWidget* parent, QPrinter& printer) = 0;
};

// The real dialogs of the platform (modal, in a nested event loop). Each is
// parented to the window of `parent` (the main window when none is given),
// so it stays with that window and above the display windows.
class QtDialogs : public Dialogs {
public:
    void inform(QWidget* parent, const Message& m) override;
    int ask(QWidget* parent, const Question& q) override;
    std::optional<QString> openFile(QWidget* parent, const FilePanel& p) override;
    std::optional<QString> saveFile(QWidget* parent, const FilePanel& p) override;
    bool print(QWidget* parent, QPrinter& printer) override;

    // The boxes inform() and ask() show, not yet shown (for a developer's
    // picture of them, too).
    static QMessageBox* makeMessageBox(QWidget* parent, const Message& m);
    static QMessageBox* makeQuestionBox(QWidget* parent, const Question& q);
    // The window the dialogs of `parent` belong to.
    static QWidget* owner(QWidget* parent);
};

} // namespace corvexa
