#pragma once
// The last check before prepared groups become a planned session: the name
// the session gets, the number of athletes it takes (the roster's athletes
// its groups hold, each once), the number of groups, the start time, and each group with its members (the first ten, then
// "… and N more"), with "Cancel" and "Create Session".
//
// It changes nothing itself. Both buttons first close the sheet, then run
// the caller's action; Escape is "Cancel". "Create Session" is disabled
// while the name holds nothing but spaces and tabs. dismiss() closes the
// sheet without running either action (its owner taking it down).

#include <QDialog>
#include <QList>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/PersistentGroup.h"

class QPushButton;

namespace corvexa {

class SessionConfirmationView : public QDialog {
    Q_OBJECT
public:
    SessionConfirmationView(const QString& sessionName, std::optional<Date> startTime,
                            const QList<PersistentGroup>& groups, const QList<Athlete>& athletes,
                            std::function<void()> onCancel, std::function<void()> onConfirm,
                            QWidget* parent = nullptr);

    const QString& sessionName() const { return sessionName_; }
    std::optional<Date> startTime() const { return startTime_; }
    bool canCreate() const;

    // The members of a group: the roster's athletes it lists, in roster order.
    static QList<Athlete> members(const PersistentGroup& group, const QList<Athlete>& athletes);
    // The lines a group card shows when unfolded.
    static QStringList memberLines(const PersistentGroup& group, const QList<Athlete>& athletes);
    static constexpr int kShownMembers = 10;

    // "Create Session": closes the sheet, then runs onConfirm. Nothing while
    // the name is blank.
    void accept() override;
    // "Cancel" (and Escape): closes the sheet, then runs onCancel.
    void reject() override;
    // Closes the sheet and runs neither action.
    void dismiss();

private:
    QWidget* makeSummaryBox(const QString& value, const QString& caption, const QString& objectName);
    QWidget* makeGroupCard(const PersistentGroup& group);

    QString sessionName_;
    std::optional<Date> startTime_;
    QList<Athlete> athletes_;
    std::function<void()> onCancel_;
    std::function<void()> onConfirm_;
    QPushButton* create_ = nullptr;
    bool closing_ = false;
};

} // namespace corvexa
