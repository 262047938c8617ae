#pragma once
// The content of the "coaches-panel" window: a small form adds a coach to the
// meet, and a list shows every coach with a button that removes it. The
// coaches belong to the meet, so they are saved and restored with it.

#include <QWidget>

#include "model/Coach.h"

class QLineEdit;
class QVBoxLayout;

namespace corvexa {

struct AppContext;
class HostController;

class CoachesPanelView : public QWidget {
    Q_OBJECT
public:
    explicit CoachesPanelView(AppContext& context, QWidget* parent = nullptr);

    // Appends a coach when first and last name are given (as typed), then
    // empties the form.
    void addCoach();
    // Removes every coach with this coach's id.
    void deleteCoaches(const Coach& coach);
    // "Coach", then "• ID: …" and "• club" when present and not empty.
    static QStringList detailTexts(const Coach& coach);
    CoachRole role() const { return role_; }

private:
    void scheduleRefresh();
    void refresh();

    HostController& host_;
    CoachRole role_ = CoachRole::coach;
    bool refreshQueued_ = false;
    QLineEdit* firstName_;
    QLineEdit* lastName_;
    QLineEdit* club_;
    QLineEdit* federationID_;
    QVBoxLayout* rows_;
};

} // namespace corvexa
