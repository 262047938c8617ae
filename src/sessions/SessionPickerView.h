#pragma once
// A small chooser of one session: "Select Session", one row per session
// (its name, and its start when it has one) and "Cancel". A row runs onSelect
// with that session, then closes the picker; Cancel only closes it.

#include <QDialog>
#include <QList>

#include <functional>

#include "model/MeetSession.h"

namespace corvexa {

class SessionPickerView : public QDialog {
    Q_OBJECT
public:
    SessionPickerView(const QList<MeetSession>& sessions, std::function<void(const MeetSession&)> onSelect,
                      QWidget* parent = nullptr);

    const QList<MeetSession>& sessions() const { return sessions_; }
    // Chooses the row at `index`: onSelect first, then the picker closes.
    void choose(int index);

private:
    QList<MeetSession> sessions_;
    std::function<void(const MeetSession&)> onSelect_;
    bool chosen_ = false;
};

} // namespace corvexa
