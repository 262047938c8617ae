/*
 * Feeds lists of rows to RecordTableModel through setRows() and watches which signals come out.
 * Rows are matched by id between one list and the next: a few removals, insertions and edits must
 * arrive as row signals, which keep a view's selection, while a new order or an entirely new list
 * resets the model. A QAbstractItemModelTester is attached before rows are set, so inconsistent
 * signals or indexes abort the run.
 */
#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QItemSelectionModel>
#include <QSignalSpy>

#include "ui/RecordTableModel.h"

using namespace corvexa;

namespace {

struct Row {
    QUuid id;
    QString name;
    int bib = 0;
    // The default lets a row be written with three values. Changing this field alters a row
    // without altering what the table shows.
    QString note = {}; // in no column
};

using Model = RecordTableModel<Row>;

// Each column is a header and a function from row and role to a value. Name gives the same text
// for both roles; Bib displays the text "102" but hands out the number 102 under UserRole. The
// parent owns the model.
Model* makeModel(QObject* parent)
{
    return new Model({{QStringLiteral("Name"), [](const Row& r, int role) -> QVariant {
                           return role == Qt::DisplayRole || role == Qt::UserRole ? QVariant(r.name) : QVariant();
                       }},
                      {QStringLiteral("Bib"), [](const Row& r, int role) -> QVariant {
                           if (role == Qt::DisplayRole)
                               return QString::number(r.bib);
                           return role == Qt::UserRole ? QVariant(r.bib) : QVariant();
                       }}},
                     parent);
}

// Ids are new on each call, so two lists of the same length share names and bibs but no row
// identity.
QList<Row> rows(int count)
{
    QList<Row> out;
    for (int i = 0; i < count; ++i)
        out.push_back({QUuid::createUuid(), QStringLiteral("Athlete %1").arg(i), 100 + i});
    return out;
}

QStringList names(const Model& model)
{
    QStringList out;
    for (int i = 0; i < model.rowCount(); ++i)
        out.push_back(model.data(model.index(i, 0)).toString());
    return out;
}

} // namespace

TEST(RecordTableModel, ShowsColumnsAndHeaders)
{
    QObject owner;
    Model* model = makeModel(&owner);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<Row> data = rows(3);
    model->setRows(data);
    EXPECT_EQ(model->rowCount(), 3);
    EXPECT_EQ(model->columnCount(), 2);
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Bib"));
    EXPECT_EQ(model->data(model->index(2, 1), Qt::UserRole).toInt(), 102);
    EXPECT_EQ(model->indexOf(data[1].id), 1);
    EXPECT_EQ(model->indexOf(QUuid::createUuid()), -1);
}

TEST(RecordTableModel, SmallChangesAreDiffedSoSelectionSurvives)
{
    QObject owner;
    Model* model = makeModel(&owner);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QList<Row> data = rows(10);
    model->setRows(data);
    QItemSelectionModel selection(model);
    // Rows selects across both columns; selectedRows() below lists a row when every column of it
    // is selected.
    selection.select(model->index(5, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // The spies come after the first setRows(), so filling the model is not counted.
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(model, &QAbstractItemModel::dataChanged);

    // One row removed at the top, one changed, two inserted in the middle and at the end.
    QList<Row> next = data;
    next.removeAt(0);
    // Removing the top row moved everything up by one, so next[4] is data[5], and next[6] below is
    // data[7].
    next[4].bib = 999; // the selected athlete's score comes in
    next[6].note = QStringLiteral("Knee tape"); // nothing shown changes
    next.insert(2, Row{QUuid::createUuid(), QStringLiteral("New A"), 1});
    next.push_back(Row{QUuid::createUuid(), QStringLiteral("New B"), 2});
    model->setRows(next);

    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(inserted.count(), 2);
    // Two kept rows differ, but the note is in no column, so one signal is due, for the bib.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().at(0).toModelIndex().row(), model->indexOf(data[5].id));
    // The row handed on is the new one all the same.
    EXPECT_EQ(model->row(model->indexOf(data[7].id)).note, QStringLiteral("Knee tape"));

    QStringList expected;
    for (const Row& r : next)
        expected.push_back(r.name);
    EXPECT_EQ(names(*model), expected);
    const QModelIndexList selected = selection.selectedRows();
    ASSERT_EQ(selected.size(), 1);
    // Compared by id, since the row number proves little: data[5] moves up to 4 with the removal
    // and back to 5 with the insertion.
    EXPECT_EQ(model->rowID(selected.first().row()), data[5].id);
}

TEST(RecordTableModel, LargeChangesAndNewOrdersReset)
{
    QObject owner;
    Model* model = makeModel(&owner);
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QList<Row> data = rows(6);
    model->setRows(data);
    QSignalSpy reset(model, &QAbstractItemModel::modelReset);

    QList<Row> reordered = data;
    // The ids are the same and just their order differs, which is answered with a reset and not
    // with moves.
    std::swap(reordered[0], reordered[3]);
    model->setRows(reordered);
    EXPECT_EQ(reset.count(), 1);
    EXPECT_EQ(model->rowID(0), data[3].id);

    model->setRows(rows(6)); // every row new
    EXPECT_EQ(reset.count(), 2);

    model->setRows({});
    EXPECT_EQ(model->rowCount(), 0);
    model->setRows(rows(2));
    EXPECT_EQ(model->rowCount(), 2);
}
