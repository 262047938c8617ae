/*
 * Keeps the source rows whose athlete satisfies a caller-supplied predicate; the answers may
 * depend on outside state, so refilter must be called when that changes.
 */
#include "roster/ProAthleteFilterProxy.h"

#include "roster/ProAthleteListModel.h"

namespace corvexa {

ProAthleteFilterProxy::ProAthleteFilterProxy(Predicate predicate, QObject* parent)
    : QSortFilterProxyModel(parent)
    , predicate_(std::move(predicate))
{
}

bool ProAthleteFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // Any other source model yields no rows.
    const auto* model = dynamic_cast<const ProAthleteListModel*>(sourceModel());
    if (!model || sourceParent.isValid() || sourceRow < 0 || sourceRow >= model->rowCount())
        return false;
    return predicate_(model->row(sourceRow));
}

} // namespace corvexa
