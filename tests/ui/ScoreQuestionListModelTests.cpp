// The list of one card's questions, kept row by row as questions open,
// close and change, reads the same as one made afresh, after any turns of
// changes.

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QRandomGenerator>

#include <algorithm>
#include <string>

#include "../host/HostTestSupport.h"
#include "ui/ScoreQuestionListModel.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

namespace {

ScoreLog vaultEntry(const QString& device, const Athlete& athlete, double value, bool offline)
{
    ScoreLog e;
    e.id = QUuid::createUuid();
    e.athleteID = athlete.id;
    e.judgeID = QUuid::createUuid();
    e.apparatus = EventType::vault;
    e.value = value;
    e.submittedAt = 786543210;
    e.deviceID = device;
    e.judgeSlot = JudgeSlot::B;
    e.madeOffline = offline;
    return e;
}

} // namespace

TEST(ScoreQuestionListModel, KeptRowByRowItReadsAsOneMadeAfresh)
{
    for (quint32 seed : {21u, 22u, QRandomGenerator::global()->generate()}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        QRandomGenerator random(seed);
        auto host = makeHost();
        QList<Athlete> athletes;
        for (int i = 0; i < 12; ++i) {
            Athlete a = testAthlete(u"A%1"_s.arg(i), u"Vault"_s, {EventType::vault});
            athletes.push_back(a);
        }
        host->setAthletes(athletes);
        ScoreQuestionListModel kept(*host, u"VLT2"_s, EventType::vault);
        QAbstractItemModelTester tester(&kept, QAbstractItemModelTester::FailureReportingMode::Fatal);
        const auto turn = [&] {
            const Athlete& athlete = athletes.at(random.bounded(athletes.size()));
            const QList<QUuid> open = host->scoreBook().openQuestions().entriesOf({u"VLT2"_s, EventType::vault});
            switch (random.bounded(7)) {
            case 0: // the spare scores in place B, live: settles a question there
                host->storeScore(vaultEntry(u"SPARE"_s, athlete, 8.0 + 0.1 * random.bounded(10), false));
                break;
            case 1:
            case 2: // VLT2's queue: a question, or the device's later one in its place
                host->storeScore(vaultEntry(u"VLT2"_s, athlete, 9.0 + 0.1 * random.bounded(10), true));
                break;
            case 3: // another device's question: not this card's
                host->storeScore(vaultEntry(u"VLT3"_s, athlete, 9.0, true));
                break;
            case 4:
            case 5: // the director chooses one
                if (!open.isEmpty())
                    host->chooseScore(open.at(random.bounded(open.size())), random.bounded(2) == 0);
                break;
            case 6: // or the whole card, now and then
                if (random.bounded(4) == 0)
                    host->chooseScores(u"VLT2"_s, EventType::vault, random.bounded(2) == 0);
                break;
            }
        };
        int most = 0;
        for (int step = 0; step < 150; ++step) {
            const int turns = 1 + int(random.bounded(3)); // several changes in one turn of the loop
            for (int i = 0; i < turns; ++i)
                turn();
            QCoreApplication::processEvents();
            ScoreQuestionListModel afresh(*host, u"VLT2"_s, EventType::vault);
            ASSERT_EQ(kept.entries(), afresh.entries()) << "step " << step;
            most = std::max(most, kept.rowCount());
            for (int row = 0; row < kept.rowCount(); ++row) {
                const QModelIndex a = kept.index(row);
                const QModelIndex b = afresh.index(row);
                EXPECT_EQ(a.data(), b.data());
                EXPECT_EQ(a.data(ScoreQuestionListModel::TakeRole), b.data(ScoreQuestionListModel::TakeRole));
                EXPECT_EQ(a.data(ScoreQuestionListModel::KeepRole), b.data(ScoreQuestionListModel::KeepRole));
            }
        }
        // The fixed seeds' walks hold several rows at once; a random seed's
        // walk may stay short, and is only compared.
        if (seed == 21u || seed == 22u) {
            EXPECT_GE(most, 3);
        }
    }
}
