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
    invalidateFilter();
}

bool AthleteFilterProxy::matches(const Athlete& athlete, const QString& searchText)
{
    if (searchText.isEmpty())
        return true;
    const QString key = searchText.toLower();
    return athlete.firstName.toLower().contains(key) || athlete.lastName.toLower().contains(key)
        || athlete.club.toLower().contains(key) || athlete.level.toLower().contains(key)
        || (athlete.bibNumber && QString::number(*athlete.bibNumber).contains(key));
}

bool AthleteFilterProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    const auto* model = dynamic_cast<const AthleteListModel*>(sourceModel());
    if (!model || sourceParent.isValid() || sourceRow < 0 || sourceRow >= model->rowCount())
        return false;
    return matches(model->row(sourceRow), searchText_);
}

} // namespace corvexa
