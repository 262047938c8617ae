#pragma once
// The athlete list with what the director needs around it: a filter button
// that opens the "Filters" window, a search field, the list, and a count of
// the athletes shown. Removing athletes is refused while a session runs or
// the meet is live, and asked about when they hold scores or results.

#include <QWidget>

#include <functional>

#include "model/Athlete.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace corvexa {

struct AppContext;
class AthleteFilterProxy;
class AthleteListModel;
class AthleteListView;
class AthleteSelection;
class HostController;

class AthleteListContainer : public QWidget {
    Q_OBJECT
public:
    using EditAction = std::function<void(const Athlete&)>;

    AthleteListContainer(AppContext& context, AthleteSelection& selection, QWidget* parent = nullptr);

    void setOnEdit(EditAction action);

    QString searchText() const;
    void setSearchText(const QString& text);
    // The athletes shown, in roster order.
    QList<Athlete> filteredAthletes() const;
    // Removes these athletes from the roster in one change. Refused with a
    // notice while a session is active or the meet is live; athletes who
    // hold scores or final results go only once the director says so
    // (asked with how many of each, Cancel the default).
    void deleteAthletes(const QSet<QUuid>& ids);
    // Opens the "Filters" window.
    void openFilters();

    AthleteListView* list() const { return list_; }
    AthleteListModel* model() const { return model_; }
    QString countText() const;

private:
    void scheduleRefresh();
    void refresh();
    void refreshCount();

    AppContext& ctx_;
    HostController& host_;
    AthleteListModel* model_;
    AthleteFilterProxy* proxy_;
    AthleteListView* list_;
    QToolButton* filterButton_;
    QLineEdit* search_;
    QLabel* count_;
    bool refreshQueued_ = false;
};

} // namespace corvexa
