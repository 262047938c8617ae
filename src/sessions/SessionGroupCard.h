#pragma once
// The card of one working group in the session flow: its name and delete
// button, one chip per scoring event, filters by club and level and
// "Unassigned only", the roster as tappable rows, and "Select Filtered" /
// "Deselect Filtered".
//
// The card changes nothing itself: every change goes through the host
// controller, so all cards and the sheet follow at once. An athlete listed
// by a planned or active session is marked, and a tap on it is refused with
// an alert; the session being edited (if any) does not count, so its own
// athletes can be taken out of a group and put back.

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QListView>
#include <QStyledItemDelegate>
#include <QUuid>
#include <QWidget>

#include <functional>
#include <optional>

#include "model/Athlete.h"
#include "model/PersistentGroup.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;

namespace corvexa {

class Dialogs;
class HostController;

// One roster row of a group card.
struct AthleteAssignRow {
    QUuid id;
    Athlete athlete;
    bool isAssigned = false;              // in the card's group
    bool isAlreadyInOtherSession = false; // not in the group, and listed by an open session

    friend bool operator==(const AthleteAssignRow& a, const AthleteAssignRow& b)
    {
        return a.id == b.id && a.isAssigned == b.isAssigned && a.isAlreadyInOtherSession == b.isAlreadyInOtherSession
            && a.athlete.firstName == b.athlete.firstName && a.athlete.lastName == b.athlete.lastName
            && a.athlete.club == b.athlete.club && a.athlete.level == b.athlete.level
            && a.athlete.bibNumber == b.athlete.bibNumber;
    }
};

// The rows of a group card, made when they are asked for (drawn, looked
// up): the roster as the host holds it (shared, never copied), the places
// the filters keep, the group's members and the athletes of other open
// sessions. Opening a card, or a tap that changes its members, does not copy
// the roster: the rows' marks change in place.
class AthleteAssignModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The name (DisplayRole) and the id (UserRole).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    AthleteAssignRow row(int index) const;
    QUuid rowID(int index) const;
    // The row of an id; -1 when it is not shown.
    int indexOf(const QUuid& id) const;
    QList<AthleteAssignRow> rows() const;

    // The roster and the places of it that are shown, in order (every
    // athlete when none is given). The rows are made again.
    void setRoster(const QList<Athlete>& roster, const std::optional<QList<qsizetype>>& shown);
    // The group's members and the athletes of other open sessions: the rows
    // stay, their marks change.
    void setMarks(const QSet<QUuid>& members, const QSet<QUuid>& taken);

private:
    const Athlete& athleteAt(int index) const;
    QList<Athlete> roster_;
    std::optional<QList<qsizetype>> shown_;
    QSet<QUuid> members_;
    QSet<QUuid> taken_;
    mutable std::optional<QHash<QUuid, int>> rowOfID_;
};

// Draws a row: bib, name, "level • club", and the mark at the right.
class AthleteAssignRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The rows; a click, Space or Return taps a row.
class AthleteAssignList : public QListView {
    Q_OBJECT
public:
    using QListView::QListView;
Q_SIGNALS:
    void tapped(const QModelIndex& index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

class SessionGroupCard : public QWidget {
    Q_OBJECT
public:
    // `editedSession` names the session being edited, when there is one.
    SessionGroupCard(HostController& host, Dialogs& dialogs, const PersistentGroup& group,
                     std::function<std::optional<QUuid>()> editedSession, QWidget* parent = nullptr);

    QUuid groupID() const { return group_.id; }
    // The working group with the card's id; the card's own copy when it is gone.
    PersistentGroup currentGroup() const;
    // The highlighted event chip: the group's event.
    EventType selectedEvent() const { return currentGroup().currentEvent; }

    const std::optional<QString>& clubFilter() const { return clubFilter_; }
    void setClubFilter(const std::optional<QString>& club);
    const std::optional<QString>& levelFilter() const { return levelFilter_; }
    void setLevelFilter(const std::optional<QString>& level);
    bool showOnlyUnassigned() const { return showOnlyUnassigned_; }
    void setShowOnlyUnassigned(bool on);

    bool matchesFilters(const Athlete& athlete) const;
    QList<Athlete> filteredAthletes() const;
    // The rows as the card shows them now.
    QList<AthleteAssignRow> rows() const;
    // Whether every filtered athlete is in the group (true for none).
    bool allFilteredAssigned() const;

    // A chip tap.
    void setEvent(EventType event);
    // A row tap.
    void toggleAthlete(const QUuid& athleteID);
    // "Select Filtered" / "Deselect Filtered".
    void toggleFiltered();
    // Asks "Delete this group?"; "Delete Group" removes the group.
    void confirmDeleteGroup();
    void deleteGroup();

    // Brings the card up to date with the host at once.
    void refresh();

    AthleteAssignModel* model() const { return model_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void scheduleRefresh();
    void rebuildChips();
    void layoutChips();
    void refreshFilterOptions();
    void layoutFilters();
    QSet<QUuid> otherSessionAthletes() const;
    // The places of the roster the filters keep; none when no filter is on
    // (every athlete).
    std::optional<QList<qsizetype>> keptPlaces(const QSet<QUuid>& taken) const;
    // What the model was last given, so that a refresh that changes only
    // the members changes only the marks.
    QList<Athlete> shownRoster_;
    std::optional<QList<qsizetype>> shownPlaces_;
    bool rosterShown_ = false;
    // The ids the group holds now.
    QSet<QUuid> memberIDs() const;
    // Whether every one of the athletes is among the members (true for none).
    static bool allIn(const QList<Athlete>& athletes, const QSet<QUuid>& members);

    HostController& host_;
    Dialogs& dialogs_;
    PersistentGroup group_;
    std::function<std::optional<QUuid>()> editedSession_;
    std::optional<QString> clubFilter_;
    std::optional<QString> levelFilter_;
    bool showOnlyUnassigned_ = false;
    bool refreshQueued_ = false;
    bool updatingFilters_ = false;
    bool filtersFilled_ = false;
    QStringList clubValues_;
    QStringList levelValues_;

    QLabel* name_ = nullptr;
    QWidget* chipArea_ = nullptr;
    QGridLayout* chipGrid_ = nullptr;
    QList<QPushButton*> chips_;
    QList<EventType> chipEvents_;
    int chipColumns_ = 0;
    QGridLayout* filterGrid_ = nullptr;
    QWidget* clubBox_ = nullptr;
    QWidget* levelBox_ = nullptr;
    int filtersPerRow_ = 0;
    QComboBox* club_ = nullptr;
    QComboBox* level_ = nullptr;
    QCheckBox* unassigned_ = nullptr;
    AthleteAssignList* list_ = nullptr;
    AthleteAssignModel* model_ = nullptr;
    QPushButton* selectFiltered_ = nullptr;
};

} // namespace corvexa
