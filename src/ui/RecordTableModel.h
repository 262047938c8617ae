#pragma once
// A table of records keyed by QUuid, for every list view.
//
// The columns are a table of {header, value(row, role)}. setRows(list) diffs
// the new rows against the shown ones by id: removed rows are removed,
// new rows inserted and changed rows reported with dataChanged, so a view's
// selection and scrolling survive a score coming in. A new order of the
// remaining rows, or more than half of the rows coming or going, resets the
// model instead.
//
// Sort and filter through a QSortFilterProxyModel subclass; give sortable
// columns a Qt::UserRole key (a bib as a number, a name as a collation key).

#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <concepts>
#include <functional>

namespace corvexa {

template <class T>
class RecordTableModel : public QAbstractTableModel {
public:
    struct Column {
        QString header;
        std::function<QVariant(const T& row, int role)> value;
    };
    using KeyFunction = std::function<QUuid(const T&)>;
    // Whether two records show the same in every column and role; without
    // one, the columns' values are compared (records with an equality of
    // their own use it).
    using SameFunction = std::function<bool(const T&, const T&)>;
    void setSameRow(SameFunction same) { same_ = std::move(same); }

    explicit RecordTableModel(QList<Column> columns, QObject* parent = nullptr)
        : RecordTableModel(std::move(columns), [](const T& row) { return row.id; }, parent)
    {
    }
    RecordTableModel(QList<Column> columns, KeyFunction key, QObject* parent = nullptr)
        : QAbstractTableModel(parent)
        , columns_(std::move(columns))
        , key_(std::move(key))
    {
    }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(rows_.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : int(columns_.size());
    }

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return {};
        const Column& column = columns_.at(index.column());
        return column.value ? column.value(rows_.at(index.row()), role) : QVariant();
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columns_.size())
            return columns_.at(section).header;
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    const QList<T>& rows() const { return rows_; }
    const T& row(int index) const { return rows_.at(index); }
    QUuid rowID(int index) const { return key_(rows_.at(index)); }
    // The row of an id; -1 when it is not shown. The first lookup after a
    // change builds a table of all rows, so a lookup does not scan the rows.
    int indexOf(const QUuid& id) const
    {
        if (!rowIndexValid_) {
            rowIndex_.clear();
            rowIndex_.reserve(rows_.size());
            for (int i = int(rows_.size()) - 1; i >= 0; --i)
                rowIndex_.insert(key_(rows_.at(i)), i); // from the end: the first row of an id wins
            rowIndexValid_ = true;
        }
        return rowIndex_.value(id, -1);
    }

    void setRows(const QList<T>& next)
    {
        QHash<QUuid, int> nextIndex;
        for (int i = 0; i < next.size(); ++i)
            nextIndex.insert(key_(next.at(i)), i);
        QHash<QUuid, int> currentIndex;
        for (int i = 0; i < rows_.size(); ++i)
            currentIndex.insert(key_(rows_.at(i)), i);
        if (nextIndex.size() != next.size() || currentIndex.size() != rows_.size()) {
            reset(next); // duplicate ids: no diff by id
            return;
        }

        // The kept rows must keep their relative order.
        int removed = 0;
        int lastKept = -1;
        for (int i = 0; i < rows_.size(); ++i) {
            const auto it = nextIndex.constFind(key_(rows_.at(i)));
            if (it == nextIndex.cend()) {
                ++removed;
                continue;
            }
            if (*it < lastKept) {
                reset(next);
                return;
            }
            lastKept = *it;
        }
        const int inserted = int(next.size()) - (int(rows_.size()) - removed);
        const int larger = int(std::max(rows_.size(), next.size()));
        if (larger > 0 && 2 * (removed + inserted) > larger) {
            reset(next);
            return;
        }

        // Remove from the bottom up, one run at a time.
        for (int i = int(rows_.size()) - 1; i >= 0;) {
            if (nextIndex.contains(key_(rows_.at(i)))) {
                --i;
                continue;
            }
            int first = i;
            while (first > 0 && !nextIndex.contains(key_(rows_.at(first - 1))))
                --first;
            beginRemoveRows({}, first, i);
            rows_.remove(first, i - first + 1);
            rowIndexValid_ = false;
            endRemoveRows();
            i = first - 1;
        }
        // Insert top down, one run at a time; report changed rows.
        int changedFirst = -1;
        auto flushChanged = [&](int end) {
            if (changedFirst >= 0 && !columns_.isEmpty())
                Q_EMIT dataChanged(index(changedFirst, 0), index(end, int(columns_.size()) - 1));
            changedFirst = -1;
        };
        for (int i = 0; i < next.size();) {
            if (i < rows_.size() && key_(rows_.at(i)) == key_(next.at(i))) {
                const bool same = sameRow(rows_.at(i), next.at(i));
                // Kept current even when nothing shown changed: row() hands
                // the record on, and a field the table does not show counts there.
                rows_[i] = next.at(i);
                if (!same) {
                    if (changedFirst < 0)
                        changedFirst = i;
                } else {
                    flushChanged(i - 1);
                }
                ++i;
                continue;
            }
            flushChanged(i - 1);
            int last = i;
            const QUuid resume = i < rows_.size() ? key_(rows_.at(i)) : QUuid();
            while (last + 1 < next.size() && key_(next.at(last + 1)) != resume)
                ++last;
            beginInsertRows({}, i, last);
            for (int k = i; k <= last; ++k)
                rows_.insert(k, next.at(k));
            rowIndexValid_ = false;
            endInsertRows();
            i = last + 1;
        }
        flushChanged(int(rows_.size()) - 1);
    }

    // One row at a time, for a view that knows what changed: a row put in
    // at a position, taken out, or changed in its place.
    void insertRowAt(int position, const T& row)
    {
        beginInsertRows({}, position, position);
        rows_.insert(position, row);
        rowIndexValid_ = false;
        endInsertRows();
    }
    void removeRowAt(int position)
    {
        beginRemoveRows({}, position, position);
        rows_.removeAt(position);
        rowIndexValid_ = false;
        endRemoveRows();
    }
    // The row at `from` taken out and `row` put in at `to`, the rows between
    // shifting by one place: one change of the rows from the first to the
    // last of the two places, and no row coming or going, so a view keeps its
    // layout. For rows of one height in a view without a selection.
    void moveRowWithin(int from, int to, const T& row)
    {
        if (from < to)
            std::rotate(rows_.begin() + from, rows_.begin() + from + 1, rows_.begin() + to + 1);
        else if (to < from)
            std::rotate(rows_.begin() + to, rows_.begin() + from, rows_.begin() + from + 1);
        rows_[to] = row;
        rowIndexValid_ = false;
        if (!columns_.isEmpty())
            Q_EMIT dataChanged(index(std::min(from, to), 0),
                               index(std::max(from, to), int(columns_.size()) - 1));
    }
    void setRowAt(int position, const T& row)
    {
        const bool same = sameRow(rows_.at(position), row);
        rows_[position] = row;
        if (!same && !columns_.isEmpty())
            Q_EMIT dataChanged(index(position, 0), index(position, int(columns_.size()) - 1));
    }

protected:
    const QList<Column>& columns() const { return columns_; }

private:
    void reset(const QList<T>& next)
    {
        beginResetModel();
        rows_ = next;
        // After the change, not before: a lookup while the views hear of it
        // coming would build the table of the old rows.
        rowIndexValid_ = false;
        endResetModel();
    }

    bool sameRow(const T& a, const T& b) const
    {
        if (same_)
            return same_(a, b);
        if constexpr (std::equality_comparable<T>) {
            return a == b;
        } else {
            // No equality of its own: compare what the table shows.
            for (const Column& column : columns_) {
                if (!column.value)
                    continue;
                for (int role : {int(Qt::DisplayRole), int(Qt::UserRole), int(Qt::DecorationRole), int(Qt::ToolTipRole)})
                    if (column.value(a, role) != column.value(b, role))
                        return false;
            }
            return true;
        }
    }

    QList<Column> columns_;
    KeyFunction key_;
    SameFunction same_;
    QList<T> rows_;
    mutable QHash<QUuid, int> rowIndex_;
    mutable bool rowIndexValid_ = false;
};

} // namespace corvexa
