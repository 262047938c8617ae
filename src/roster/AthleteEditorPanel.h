#pragma once
// The sheet in which the director edits one athlete of the roster: the
// scratched checkbox, the title, three tabs (gymnast, family, finance) and
// Cancel and Save. It works on a private copy of the athlete; nothing
// reaches the roster until Save hands the edited copy to `onSave`. The
// finance tab's history actions (add, delete) write the host's payments at
// once; the form record reaches them only through Save, and only once the
// host has taken the athlete: a refused save writes no payment.
//
// The opener decides what saving means (the dashboard stores the athlete
// with HostController::saveAthlete and closes the sheet, or shows why not);
// the panel checks nothing itself.

#include <QWidget>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/MeetEnums.h"
#include "model/PaymentRecord.h"

class QCheckBox;
class QTabWidget;

namespace corvexa {

class AthleteFamilyTab;
class AthleteFinanceTab;
class AthleteGymnastTab;
class HostController;

class AthleteEditorPanel : public QWidget {
    Q_OBJECT
public:
    using SaveAction = std::function<void(const Athlete&)>;
    using CancelAction = std::function<void()>;

    AthleteEditorPanel(HostController& host, const Athlete& athlete, std::optional<FederationType> meetFederation,
                       SaveAction onSave, CancelAction onCancel, QWidget* parent = nullptr);
    ~AthleteEditorPanel() override;

    // ---- State ---------------------------------------------------------------
    const Athlete& athlete() const { return athlete_; }
    // The working copy the controls edit.
    Athlete& editedAthlete() { return athlete_; }
    QString birthDateText() const;
    std::optional<FederationType> meetFederation() const { return meetFederation_; }
    int selectedTab() const;
    void setSelectedTab(int tab);
    HostController& host() const { return host_; }

    // ---- Finance form ----------------------------------------------------------
    const std::optional<PaymentRecord>& payment() const { return payment_; }
    // Whether the form record is a copy of a history record.
    bool isPaymentLoaded() const { return paymentLoaded_; }
    // The athlete's records, newest first.
    QList<PaymentRecord> paymentHistory() const;
    // The form record with this fee and paid amount (its id, date and note kept).
    void updatePayment(double amount, double paid);
    // Records the form's paid amount as a payment and resets the form.
    void addPayment();
    void loadPaymentIntoEditor(const PaymentRecord& record);
    // Removes the record from the host's payments; the form stays as it is.
    void deletePayment(const PaymentRecord& record);

    // ---- Actions ---------------------------------------------------------------
    // Fills the birth-date text from the stored date and prepares the form
    // record; runs each time the panel comes on screen.
    void loadEditorState();
    // Reads the birth date, hands the athlete to onSave and, once the host
    // has taken it, writes the finance form.
    void save();
    void cancel();

    // 760 x 760 when the screen has room; at least this wide, and the tabs
    // at least this high (they scroll), so that it fits a laptop's screen.
    QSize sizeHint() const override;
    static constexpr int kPreferredSide = 760;
    static constexpr int kMinimumWidth = 620;
    static constexpr int kMinimumTabsHeight = 220;

    AthleteGymnastTab* gymnastTab() const { return gymnast_; }
    AthleteFamilyTab* familyTab() const { return family_; }
    AthleteFinanceTab* financeTab() const { return finance_; }

Q_SIGNALS:
    // Another form record was put in place (opening, add, load): its fields
    // are written afresh.
    void paymentReplaced();
    // The form record's amounts changed as typed.
    void paymentEdited();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setPayment(const PaymentRecord& record, bool loaded);

    HostController& host_;
    Athlete athlete_;
    std::optional<FederationType> meetFederation_;
    SaveAction onSave_;
    CancelAction onCancel_;
    std::optional<PaymentRecord> payment_;
    bool paymentLoaded_ = false;

    QCheckBox* scratched_;
    QTabWidget* tabs_;
    AthleteGymnastTab* gymnast_;
    AthleteFamilyTab* family_;
    AthleteFinanceTab* finance_;
};

} // namespace corvexa
