#pragma once
// The "Add Gymnast" form: a grid of text fields with no button of its own.
// The setup panel around it owns the add button, the error line and the
// clear button: it submits the form by raising `submitTrigger`, shows
// `externalErrorMessage`, and clears the form by posting "clearAthleteForm".
//
// Submit checks, in order: the six required fields (as typed, not trimmed),
// the bib as a whole number, the bib free, and, when the meet has a
// federation, the membership ID present and free. The first failure becomes
// the error message and leaves every field as typed. A passing athlete goes
// to `onAdd`, and the form empties itself.

#include <QWidget>

#include <functional>
#include <optional>

#include "model/Athlete.h"

class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;

namespace corvexa {

class HostController;

class AthleteManualEntryView : public QWidget {
    Q_OBJECT
public:
    using AddAction = std::function<void(const Athlete&)>;
    using BibCheck = std::function<bool(int)>;

    // Until the owner says otherwise, accepted athletes go to
    // `HostController::addAthleteAndSync` and bibs are checked with
    // `HostController::isBibFree` with no athlete left out.
    explicit AthleteManualEntryView(HostController& host, QWidget* parent = nullptr);

    void setOnAdd(AddAction action) { onAdd_ = std::move(action); }
    void setIsBibAvailable(BibCheck check) { isBibAvailable_ = std::move(check); }

    // Raising it submits the form; the form lowers it again, whatever the
    // outcome. Lowering it does nothing.
    bool submitTrigger() const { return submitTrigger_; }
    void setSubmitTrigger(bool value);

    // The form's message; none while there is nothing to say.
    const std::optional<QString>& externalErrorMessage() const { return externalErrorMessage_; }
    void setExternalErrorMessage(const std::optional<QString>& message);

    // Validates the fields and, when they pass, hands the athlete to onAdd
    // and clears the form.
    void submit();
    // Empties every field and the message.
    void clearForm();

    // The birth date read at the last submit (none when it did not read).
    std::optional<QDate> birthDate() const { return birthDate_; }

Q_SIGNALS:
    void submitTriggerChanged(bool value);
    void externalErrorMessageChanged();

private:
    QLineEdit* makeField(const QString& objectName, const QString& placeholderKey);
    void refreshFederation();

    HostController& host_;
    AddAction onAdd_;
    BibCheck isBibAvailable_;
    bool submitTrigger_ = false;
    std::optional<QString> externalErrorMessage_;
    std::optional<QDate> birthDate_;

    QLineEdit* firstName_;
    QLineEdit* lastName_;
    QLineEdit* club_;
    QLineEdit* level_;
    QLineEdit* birthDateText_;
    QLineEdit* bibNumber_;
    QLineEdit* federationID_;
    QLineEdit* group_;
    QLineEdit* heat_;
    QLineEdit* ageCategory_;
    QLineEdit* notes_;
};

} // namespace corvexa
