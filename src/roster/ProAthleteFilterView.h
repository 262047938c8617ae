#pragma once
// The content of the "Filters" window: narrows the roster by a search text,
// a level and a club, lets the director select athletes one by one or all
// shown at once, and assigns every selected athlete to one event or to all
// scoring events. The selection may hold athletes the filters hide; both
// assignments act on all of them and then empty the selection.
//
// The view keeps only its search, its two filters and its selection; each
// opening of the window starts afresh.

#include <QSet>
#include <QUuid>
#include <QWidget>

#include <optional>

#include "model/Athlete.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPushButton;
class QToolButton;

namespace corvexa {

struct AppContext;
class HostController;
class ProAthleteFilterProxy;
class ProAthleteListModel;

class ProAthleteFilterView : public QWidget {
    Q_OBJECT
public:
    explicit ProAthleteFilterView(AppContext& context, QWidget* parent = nullptr);

    // ---- State ---------------------------------------------------------------
    QString searchText() const { return searchText_; }
    void setSearchText(const QString& text);
    std::optional<QString> selectedLevel() const { return selectedLevel_; }
    void setSelectedLevel(const std::optional<QString>& level);
    std::optional<QString> selectedClub() const { return selectedClub_; }
    void setSelectedClub(const std::optional<QString>& club);
    const QSet<QUuid>& selectedAthleteIDs() const { return selectedAthleteIDs_; }

    // ---- What it shows -------------------------------------------------------
    bool matches(const Athlete& athlete) const;
    QList<Athlete> filteredAthletes() const;
    // Every level (club) of the roster once, in code-point order.
    QStringList levels() const;
    QStringList clubs() const;
    // The selection button reads "Deselect filtered" now.
    bool isDeselectMode() const;

    // ---- Actions -------------------------------------------------------------
    void toggleAthlete(const QUuid& athleteID);
    void toggleFiltered();
    void assignSelected(EventType event);
    void assignSelectedToAllEvents();
    // Back to an empty search, both filters at "All" and nothing selected.
    void resetState();

    QMenu* assignMenu() const { return assignMenu_; }

Q_SIGNALS:
    void selectionChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void scheduleRefresh();
    void refresh();
    void refreshPicker(QComboBox* picker, const QStringList& options, const std::optional<QString>& selected);
    void refreshSelectionControls();
    void rebuildAssignMenu();
    void setSelection(const QSet<QUuid>& ids);

    AppContext& ctx_;
    HostController& host_;
    QString searchText_;
    std::optional<QString> selectedLevel_;
    std::optional<QString> selectedClub_;
    QSet<QUuid> selectedAthleteIDs_;
    bool refreshQueued_ = false;
    bool updatingPickers_ = false;
    bool closed_ = false;

    ProAthleteListModel* model_;
    ProAthleteFilterProxy* proxy_;
    QLineEdit* search_;
    QComboBox* level_;
    QComboBox* club_;
    QPushButton* toggle_;
    QListView* list_;
    QToolButton* assign_;
    QMenu* assignMenu_;
    QLabel* count_;
    QList<EventType> menuEvents_;
};

} // namespace corvexa
