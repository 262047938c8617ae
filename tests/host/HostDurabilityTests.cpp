// No acknowledged score is ever lost: a host process on the loopback link is
// killed with SIGKILL at random instants while a judge end sends scores as
// fast as the acknowledgements come back, and restarted over the same
// folders each time. After every restart each acknowledged entry is there
// exactly once, and the entries that were never acknowledged are taken when
// the judge sends them again.

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <csignal>

#include "HostTestSupport.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;
namespace m = corvexa::message;

namespace {

const QUuid kMeetID = QUuid::fromString(u"D0A6B1E5-0000-4000-8000-00000000D00D"_s);

// The child host's athletes: one score each, so that none replaces another.
// Acknowledgements come in a millisecond or two, so a run sends hundreds.
constexpr int kAthletes = 6000;

// One run of the child host: its process, port and restored entries.
class ChildHost {
public:
    explicit ChildHost(const QString& root, const QStringList& arguments = {QString::number(kAthletes)})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const auto folder = [&](const char* name, const QString& sub) {
            const QString path = root + u'/' + sub;
            QDir().mkpath(path);
            env.insert(QString::fromLatin1(name), path);
        };
        folder("HOME", u"home"_s);
        folder("XDG_CONFIG_HOME", u"home/.config"_s);
        folder("XDG_DATA_HOME", u"home/.local/share"_s);
        folder("XDG_CACHE_HOME", u"home/.cache"_s);
        folder("XDG_STATE_HOME", u"home/.local/state"_s);
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QProcess::nullDevice());
        process_.start(QStringLiteral(CORVEXA_DURABILITY_HOST), QStringList{testJoinCode} + arguments);
    }
    ~ChildHost() { kill(); }

    // Waits for the child's two lines; false when it did not start.
    bool waitReady()
    {
        return waitUntil(
            [&] {
                errors_ += process_.readAllStandardError();
                for (const QByteArray& line : errors_.split('\n')) {
                    if (line.startsWith("RESTORED ")) {
                        restored.clear();
                        for (const QByteArray& id : line.mid(9).split(','))
                            if (!id.isEmpty())
                                restored.push_back(QUuid::fromString(QString::fromLatin1(id)));
                    } else if (line.startsWith("READY ")) {
                        port = quint16(line.mid(6).toUInt());
                    }
                }
                return port != 0 || process_.state() == QProcess::NotRunning;
            },
            60000)
            && port != 0;
    }
    bool running() const { return process_.state() == QProcess::Running; }
    // The rest of the last line the child wrote that starts with `word` and
    // a blank, once there is one; no value when none came.
    std::optional<QString> lastLine(const QByteArray& word)
    {
        errors_ += process_.readAllStandardError();
        std::optional<QString> found;
        for (const QByteArray& line : errors_.split('\n'))
            if (line.startsWith(QByteArray(word + ' ')) || line == word)
                found = QString::fromUtf8(line.mid(word.size() + 1));
        return found;
    }
    std::optional<QString> waitLine(const QByteArray& word, const QString& rest = {})
    {
        std::optional<QString> found;
        waitUntil(
            [&] {
                found = lastLine(word);
                return (found && (rest.isNull() || *found == rest)) || process_.state() == QProcess::NotRunning;
            },
            60000);
        return found;
    }
    void write(const QByteArray& line)
    {
        process_.write(line);
        process_.waitForBytesWritten(10000);
    }
    void kill()
    {
        if (process_.state() != QProcess::NotRunning) {
            ::kill(pid_t(process_.processId()), SIGKILL);
            process_.waitForFinished(10000);
        }
    }
    QString errors() const { return QString::fromUtf8(errors_); }

    quint16 port = 0;
    QList<QUuid> restored;

private:
    QProcess process_;
    QByteArray errors_;
};


ScoreLog nextScore(int n, const QUuid& judgeID)
{
    ScoreLog s;
    s.id = QUuid::createUuid();
    s.athleteID = QUuid::createUuidV5(kMeetID, u"athlete-%1"_s.arg(n % kAthletes));
    s.judgeID = judgeID;
    s.apparatus = EventType::vault;
    s.value = 8.0 + (n % 20) * 0.1;
    s.deviceID = u"K1"_s;
    return s;
}

} // namespace

TEST(HostDurability, NoAcknowledgedScoreIsLostWhenTheHostIsKilledAtRandomInstants)
{
    QTemporaryDir root(QDir::tempPath() + u"/corvexa-durability-XXXXXX"_s);
    ASSERT_TRUE(root.isValid());
    const quint32 seed = QRandomGenerator::global()->generate();
    SCOPED_TRACE("seed " + std::to_string(seed));
    QRandomGenerator random(seed);

    constexpr int kKills = 32;
    // Kills every run makes, however slow the machine: the budget below only
    // stops the runs past these.
    constexpr int kFewestKills = 8;
    QElapsedTimer budget;
    budget.start();
    QSet<QUuid> acked;
    QList<ScoreLog> unacked;
    int sent = 0;
    int kills = 0;
    int resentAccepted = 0;
    for (int run = 0; run <= kKills; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        ChildHost child(root.path());
        ASSERT_TRUE(child.waitReady()) << child.errors().toStdString();

        // Every acknowledged entry came back, once; nothing else is doubled.
        const QSet<QUuid> restored(child.restored.cbegin(), child.restored.cend());
        ASSERT_EQ(restored.size(), child.restored.size()) << "an entry came back twice";
        for (const QUuid& id : acked)
            ASSERT_TRUE(restored.contains(id)) << "lost acknowledged entry " << uuidText(id).toStdString();

        JudgeEnd judge(u"K1"_s, child.port);
        ASSERT_TRUE(judge.waitJoined());
        // The device greets and scores under the judge id of its assignment
        // (the same after a restore, a new one when the host started afresh).
        judge.hello();
        ASSERT_TRUE(judge.waitFor(MessageType::judgeAssignment));
        const QUuid judgeID = judge.payloads<m::JudgeAssignment>().at(0).assignment.judgeID;
        const auto ackedNow = [&](const QUuid& id) {
            const auto acks = judge.payloads<m::ScoreAck>();
            return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
        };
        // What was never acknowledged is sent again and taken.
        for (ScoreLog s : std::exchange(unacked, {})) {
            s.judgeID = judgeID;
            judge.manager->send(NetworkMessage{m::Score{kMeetID, s}});
            ASSERT_TRUE(waitUntil([&] { return ackedNow(s.id); })) << "resent entry not taken";
            acked.insert(s.id);
            ++resentAccepted;
        }
        // The last run only checks; a slow build (sanitizers) stops early,
        // past the fewest kills, rather than run past the test's time.
        if (run == kKills || (kills >= kFewestKills && budget.elapsed() > 70000))
            break;

        // The first run is killed right after a score went out, before its
        // acknowledgement can have come: an entry that is sent again later.
        if (run == 0) {
            const ScoreLog s = nextScore(sent++, judgeID);
            judge.manager->send(NetworkMessage{m::Score{kMeetID, s}});
            ASSERT_TRUE(deliverNow(*linkSocketOf(*judge.manager)));
            child.kill();
            ++kills;
            unacked.push_back(s);
            continue;
        }

        // Scores as fast as the acknowledgements come, until the kill at a
        // random instant once the first has been acknowledged.
        const int killAfterMs = int(random.bounded(30, 400));
        // Or after a random number of scores, within the run's share of the athletes.
        const int killAtScore = sent + int(random.bounded(1, kAthletes / (kKills + 1)));
        QElapsedTimer clock;
        clock.start();
        const int runStart = sent;
        while (true) {
            ASSERT_LT(sent, kAthletes) << "more scores than athletes";
            const ScoreLog s = nextScore(sent++, judgeID);
            judge.manager->send(NetworkMessage{m::Score{kMeetID, s}});
            bool killed = false;
            const bool first = sent == runStart + 1;
            ASSERT_TRUE(waitUntil([&] {
                if (ackedNow(s.id))
                    return true;
                if (!first && clock.elapsed() >= killAfterMs) {
                    child.kill();
                    killed = true;
                }
                return killed;
            }));
            // An acknowledgement that arrived with the kill still counts.
            if (ackedNow(s.id))
                acked.insert(s.id);
            else
                unacked.push_back(s);
            if (killed || clock.elapsed() >= killAfterMs || sent >= killAtScore) {
                child.kill();
                ++kills;
                break;
            }
        }
    }
    EXPECT_GE(kills, kFewestKills);
    // Every run past the first had its first entry acknowledged; the first
    // run's entry was taken when sent again.
    EXPECT_GE(acked.size(), kills);
    EXPECT_GT(resentAccepted, 0);
    std::printf("durability: %d kills, %lld entries acknowledged, %d resent after a kill, %lld ms\n", kills,
                static_cast<long long>(acked.size()), resentAccepted, static_cast<long long>(budget.elapsed()));
}

// A meet typed in and never saved as a project: START MEET, two judges'
// scores and finals, END MEET, and the power goes during the awards
// (SIGKILL). The next start offers the ended meet, and resuming it brings
// back every score, final and session as END MEET left them.
TEST(HostDurability, AnEndedMeetNeverSavedComesBackAfterAKill)
{
    QTemporaryDir root(QDir::tempPath() + u"/corvexa-durability-XXXXXX"_s);
    ASSERT_TRUE(root.isValid());
    constexpr int kGymnasts = 3;
    QSet<QUuid> scoreIDs;
    QStringList finalsBefore;
    {
        ChildHost child(root.path(), {QString::number(kGymnasts), u"ended"_s});
        ASSERT_TRUE(child.waitReady()) << child.errors().toStdString();
        std::map<QString, std::unique_ptr<JudgeEnd>> judges;
        QHash<QString, QUuid> judgeIDs;
        for (const QString& code : {u"V1"_s, u"V2"_s}) {
            judges[code] = std::make_unique<JudgeEnd>(code, child.port);
            ASSERT_TRUE(judges[code]->waitJoined());
            judges[code]->hello();
            ASSERT_TRUE(judges[code]->waitFor(MessageType::judgeAssignment));
            judgeIDs.insert(code, judges[code]->payloads<m::JudgeAssignment>().at(0).assignment.judgeID);
        }
        const auto acked = [](const JudgeEnd& judge, const QUuid& id) {
            const auto acks = judge.payloads<m::ScoreAck>();
            return std::any_of(acks.cbegin(), acks.cend(), [&](const m::ScoreAck& a) { return a.scoreID == id; });
        };
        // Every gymnast scored by both judges and finalized.
        for (int i = 0; i < kGymnasts; ++i) {
            const QUuid athlete = QUuid::createUuidV5(kMeetID, u"athlete-%1"_s.arg(i));
            for (const QString& code : {u"V1"_s, u"V2"_s}) {
                ScoreLog s;
                s.id = QUuid::createUuid();
                s.athleteID = athlete;
                s.judgeID = judgeIDs.value(code);
                s.apparatus = EventType::vault;
                s.value = 8.5 + i * 0.2 + (code == u"V2"_s ? 0.1 : 0.0);
                s.deviceID = code;
                judges[code]->manager->send(NetworkMessage{m::Score{kMeetID, s}});
                ASSERT_TRUE(waitUntil([&] { return acked(*judges[code], s.id); })) << child.errors().toStdString();
                scoreIDs.insert(s.id);
            }
            judges[u"V1"_s]->manager->send(NetworkMessage{m::FinalizeScore{kMeetID, athlete, EventType::vault, 0}});
            ASSERT_TRUE(child.waitLine("FINALS", QString::number(i + 1))) << child.errors().toStdString();
        }
        child.write("END\n");
        ASSERT_TRUE(child.waitLine("ENDED")) << child.errors().toStdString();
        // The power goes during the awards.
        child.kill();
    }

    ChildHost child(root.path(), {QString::number(kGymnasts), u"ended"_s});
    ASSERT_TRUE(child.waitReady()) << child.errors().toStdString();
    EXPECT_EQ(child.lastLine("OFFER"), u"completed"_s);
    EXPECT_EQ(child.lastLine("PHASE"), u"completed"_s);
    const QSet<QUuid> restored(child.restored.cbegin(), child.restored.cend());
    EXPECT_TRUE(scoreIDs.subtract(restored).isEmpty()) << "scores lost with the ended meet";
    const std::optional<QString> finals = child.lastLine("FINALS");
    ASSERT_TRUE(finals);
    QStringList after = finals->split(u',', Qt::SkipEmptyParts);
    EXPECT_EQ(after.size(), kGymnasts) << finals->toStdString();
    for (int i = 0; i < kGymnasts; ++i) {
        const QString athlete = uuidText(QUuid::createUuidV5(kMeetID, u"athlete-%1"_s.arg(i)));
        const double mean = 8.5 + i * 0.2 + 0.05;
        EXPECT_TRUE(after.contains(athlete + u'=' + QString::number(mean, 'f', 3))) << finals->toStdString();
    }
    // The session stays as END MEET left it: active, stopped there.
    EXPECT_EQ(child.lastLine("SESSIONS"), u"Morning=active"_s);
}
