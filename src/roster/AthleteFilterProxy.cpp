#include "roster/AthleteFilterProxy.h"

#include "roster/AthleteListModel.h"

namespace corvexa {

AthleteFilterProxy::AthleteFilterProxy(QObject* parent)
    : QSortFilterProxyModel(parent)
{
}

void AthleteFilterProxy::setSearchText(const QString& text)
{
    if (text == searchText_)
        return;
    searchText_ = text;
    searchKey_ = text.toLower();
    // The rows shown are worked out afresh in one layout change: a filter
    // pass that took rows out block by block would announce each of the
    // many blocks a short search text leaves, and every view and selection
    // would follow each one.
    invalidate();
}

bool AthleteFilterProxy::matchesKey(const Athlete& athlete, const QString& key)
{
    if (key.isEmpty())
        return true;
    return athlete.firstName.toLower().contains(key) || athlete.lastName.toLower().contains(key)
        || athlete.club.toLower().contains(key) || athlete.level.toLower().contains(key)
        || (athlete.bibNumber && QString::number(*athlete.bibNumber).contains(key));
}

void AthleteFilterProxy::setSourceModel(QAbstractItemModel* model)
{
    athletes_ = dynamic_cast<AthleteListModel*>(model);
    QSortFilterProxyModel::setSourceModel(model);
}

bool AthleteFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    if (!athletes_ || sourceParent.isValid() || sourceRow < 0 || sourceRow >= athletes_->rowCount())
        return false;
    return matchesKey(athletes_->row(sourceRow), searchKey_);
}

} // namespace corvexa
