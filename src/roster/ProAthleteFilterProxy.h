#pragma once
// The "Filters" window's rows: the athletes its predicate keeps, in roster
// order (the proxy never sorts).

#include <QSortFilterProxyModel>

#include <functional>

namespace corvexa {

struct Athlete;

class ProAthleteFilterProxy : public QSortFilterProxyModel {
    Q_OBJECT
public:
    using Predicate = std::function<bool(const Athlete&)>;

    ProAthleteFilterProxy(Predicate predicate, QObject* parent = nullptr);
    // The predicate's answers changed.
    void refilter() { invalidateFilter(); }

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    Predicate predicate_;
};

} // namespace corvexa
