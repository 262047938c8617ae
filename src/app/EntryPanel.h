#pragma once
// The setup panel's content: the meet information form (name, location, host
// gym, date and time, federation) written straight into the host's meet,
// with a lock that freezes it; the Judges and Coaches buttons while the meet
// has a federation; and the athlete row: the manual athlete form (lent by
// the roster folder) with the panel's add and clear buttons and the form's
// error line under them.
//
// A field the director is typing in is never rewritten from the meet: the
// name is stored trimmed at every edit while the field keeps what was typed.
// The fields are filled again only when the meet changes from elsewhere (a
// loaded project, a new meet).

#include <QPointer>
#include <QWidget>

#include "ui/AppContext.h"
#include "ui/ViewSlots.h"

class QComboBox;
class QDateTimeEdit;
class QBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace corvexa {

class EntryPanel : public QWidget {
    Q_OBJECT
public:
    explicit EntryPanel(AppContext& context, QWidget* parent = nullptr);

    bool isMeetInfoLocked() const { return isMeetInfoLocked_; }
    void setMeetInfoLocked(bool locked);
    // The contract with the manual athlete form.
    AthleteFormBinding& athleteForm() { return *binding_; }
    // The form lent by the roster folder; none until it exists.
    QWidget* athleteFormView() const { return formView_; }

    // The add button: the live-session notice, then the form's submit switch.
    void onAdd();
    // The clear button: "clearAthleteForm".
    void onClear();
    bool isBibAvailable(int bib) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The add and clear buttons beside the athlete form, or under it when
    // the panel is too narrow for both side by side; the meet information
    // beside the athlete row when the panel is wide enough for all of it.
    void arrangeAthleteRow();

    void refreshFromMeet();
    void refreshLock();
    void refreshError();
    template <class Apply>
    void editMeet(Apply apply);

    AppContext& ctx_;
    bool isMeetInfoLocked_ = false;
    bool writing_ = false;
    AthleteFormBinding* binding_;
    QToolButton* lock_;
    QLineEdit* name_;
    QLineEdit* location_;
    QLineEdit* hostGym_;
    QDateTimeEdit* date_;
    QComboBox* federation_;
    QWidget* federationButtons_;
    QPushButton* judges_;
    QPushButton* coaches_;
    QPointer<QWidget> formView_;
    QLabel* error_;
    QScrollArea* scroll_ = nullptr;
    QBoxLayout* parts_ = nullptr;
    QBoxLayout* athleteRow_ = nullptr;
    QBoxLayout* actions_ = nullptr;
    QList<QWidget*> lockable_;
};

} // namespace corvexa
