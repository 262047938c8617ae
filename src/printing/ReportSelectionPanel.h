#pragma once
// The reports center's athlete list: one row per athlete (name; "Bib n •
// level"), with click, Ctrl-click and Shift-click selection, and a bib
// filter under it that keeps the athletes whose bib contains the typed
// digits. Athletes hidden by the filter keep their selection.

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include "model/Athlete.h"

class QLineEdit;
class QListView;
class QItemSelection;

namespace corvexa {

// The shown athletes as a list model (display role: the name; the
// athlete's id under Qt::UserRole).
class ReportAthleteListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    void setAthletes(const QList<Athlete>& athletes);
    const QList<Athlete>& athletes() const { return athletes_; }

    // The second line of a row: "Bib 12 • Level 4" (0 without a bib).
    static QString detailLine(const Athlete& athlete);
    static constexpr int kDetailRole = Qt::UserRole + 1;

private:
    QList<Athlete> athletes_;
};

class ReportSelectionPanel : public QWidget {
    Q_OBJECT

public:
    explicit ReportSelectionPanel(QWidget* parent = nullptr);

    // The meet's athletes, in roster order.
    void setAthletes(const QList<Athlete>& athletes);

    const QSet<QUuid>& selectedAthleteIDs() const { return selected_; }
    void setSelectedAthleteIDs(const QSet<QUuid>& ids);

    QString bibFilter() const;
    void setBibFilter(const QString& text);

    // The athletes the list shows: all without a filter; otherwise those
    // whose bib's decimal text contains the filter as typed (athletes
    // without a bib are left out).
    static QList<Athlete> filteredAthletes(const QList<Athlete>& athletes, const QString& bibFilter);

    QListView* list() const { return list_; }
    ReportAthleteListModel* model() const { return model_; }

Q_SIGNALS:
    void selectionChanged();

private:
    void refilter();
    void applySelection();
    void takeSelection(const QItemSelection& selected, const QItemSelection& deselected);

    QList<Athlete> athletes_;
    QSet<QUuid> selected_;
    ReportAthleteListModel* model_;
    QListView* list_;
    QLineEdit* filter_;
    bool applying_ = false;
};

} // namespace corvexa
