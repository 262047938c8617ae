#pragma once
// The official results sheet: for every scoring event a header that unfolds
// (one event at a time) its results by age category and level, numbered by
// place; an "Export CSV" menu saves the results of one session (chosen in
// the session picker) or of the full meet through the CSV save routine.
// The unfolded event's results are one list view over a model (a header row
// per group, a painted row per athlete) as tall as its rows, inside the
// sheet's scroll area, so an event of thousands unfolds at once.
// Figures are worked out again from the host controller whenever it
// changes; the sheet changes nothing in the meet.

#include <QWidget>

#include <functional>
#include <optional>

#include "model/EventType.h"
#include "model/MeetSession.h"
#include "results/OfficialResults.h"
#include "ui/AppContext.h"

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace corvexa {

class RankedListView;

// Shows the session chooser over `parent` with `sessions`; calls `onSelect`
// with the one the director picks (never on Cancel).
using SessionPickerPresenter = std::function<void(QWidget* parent, const QList<MeetSession>& sessions,
                                                  std::function<void(const MeetSession&)> onSelect)>;

class MeetResultsView : public QWidget {
    Q_OBJECT
public:
    explicit MeetResultsView(AppContext& context, QWidget* parent = nullptr);

    // How the Session item shows the session picker (the application hands
    // the sessions folder's picker).
    void setSessionPicker(SessionPickerPresenter presenter) { sessionPicker_ = std::move(presenter); }

    std::optional<EventType> expandedEvent() const { return expandedEvent_; }
    void toggleEvent(EventType event);
    bool showSessionPicker() const { return showSessionPicker_; }

    bool canExportSession() const;
    bool canExportFullMeet() const;
    // The Session item: the picker, or in demo mode without sessions the
    // "DEMO MODE" alert.
    void chooseSessionExport();
    void exportSessionCSV(const MeetSession& session);
    void exportFullMeetCSV();

    QToolButton* exportButton() const { return export_; }
    QAction* sessionAction() const { return sessionAction_; }
    QAction* fullMeetAction() const { return fullMeetAction_; }
    // The unfolded event's results (none while every event is folded or the
    // unfolded one has no scores), and its "No scores recorded yet" block
    // (none unless it shows).
    RankedListView* resultsList() const;
    QWidget* noScoresState() const;

    void refresh();

Q_SIGNALS:
    // Cancel: the sheet closes.
    void closeRequested();

private:
    struct EventSection {
        EventType event;
        QWidget* box = nullptr;
        QLabel* chevron = nullptr;
        std::optional<bool> chevronUp;  // which way the chevron was drawn
        QWidget* empty = nullptr;       // while unfolded without scores
        RankedListView* list = nullptr; // while unfolded with scores
    };

    void scheduleRefresh();
    EventSection makeSection(EventType event);
    void refreshSections();
    void refreshSection(EventSection& section);

    AppContext& ctx_;
    SessionPickerPresenter sessionPicker_;
    std::optional<EventType> expandedEvent_;
    bool showSessionPicker_ = false;
    QToolButton* export_;
    QAction* sessionAction_;
    QAction* fullMeetAction_;
    QLabel* meetName_;
    QVBoxLayout* eventsLayout_;
    QList<EventSection> sections_;
    bool refreshQueued_ = false;
};

} // namespace corvexa
