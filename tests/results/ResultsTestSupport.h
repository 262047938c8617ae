#pragma once
// A small meet for the results and awards tests: athletes with clubs,
// levels and age categories, scores on events (two judges' entries and the
// final result), sessions, and readers of printed PDFs. Scores and sessions
// reach the host as a resumed meet brings them: through a restore of the
// host's own snapshot.

#include <gtest/gtest.h>

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

#include "../support/GuiTestContext.h"
#include "../support/RestoredState.h"
#include "host/HostController.h"
#include "model/Clock.h"
#include "results/RankedList.h"

namespace corvexa::testing {

inline Athlete athlete(const QString& first, const QString& last, const QString& club, const QString& level,
                       const std::optional<QString>& category, int bib = 0)
{
    Athlete a;
    a.id = QUuid::createUuid();
    a.firstName = first;
    a.lastName = last;
    a.club = club;
    a.level = level;
    a.ageCategory = category;
    a.bibNumber = bib;
    a.events = {EventType::vault, EventType::bars, EventType::beam, EventType::floor};
    return a;
}

inline ScoreLog judgeEntry(const QUuid& athleteID, EventType event, double value, const QString& judge, Date at,
                           ScoreEntryKind kind = ScoreEntryKind::normal)
{
    ScoreLog log;
    log.id = QUuid::createUuid();
    log.athleteID = athleteID;
    log.judgeID = QUuid::createUuid();
    log.judgeName = judge;
    log.apparatus = event;
    log.value = value;
    log.submittedAt = at;
    log.kind = kind;
    log.deviceID = judge;
    return log;
}

// Builds the host's roster, scores and sessions in one go.
class MeetBuilder {
public:
    explicit MeetBuilder(HostController& host)
        : host_(host)
    {
    }

    Athlete add(const Athlete& a)
    {
        athletes_.push_back(a);
        return a;
    }
    // Both judges give `score`; the final result is `score`.
    void score(const Athlete& a, EventType event, double score) { this->score(a, event, score, score); }
    // The judges give `first` and `second`; the final result is their mean.
    void score(const Athlete& a, EventType event, double first, double second)
    {
        logs_.push_back(judgeEntry(a.id, event, first, QStringLiteral("J1"), clock_++));
        logs_.push_back(judgeEntry(a.id, event, second, QStringLiteral("J2"), clock_++));
        FinalResult result;
        result.id = QUuid::createUuid();
        result.athleteID = a.id;
        result.apparatus = event;
        result.finalScore = (first + second) / 2.0;
        result.isFinalized = true;
        results_.push_back(result);
    }
    MeetSession session(const QString& name, const QList<Athlete>& members)
    {
        MeetSession s;
        s.id = QUuid::createUuid();
        s.name = name;
        for (const Athlete& a : members)
            s.athleteIDs.push_back(a.id);
        sessions_.push_back(s);
        return s;
    }
    // The roster, then a restore of the logs and sessions: the final
    // results are rebuilt from the logs (each the judges' common score) and
    // keep their finalized mark.
    void apply()
    {
        host_.setAthletes(athletes_);
        restoreKeepingRoster(host_, [&](MeetSnapshot& s) {
            s.scoreLogs = logs_;
            s.finalResults = results_;
            s.sessions = sessions_;
        });
    }

private:
    HostController& host_;
    QList<Athlete> athletes_;
    QList<ScoreLog> logs_;
    QList<FinalResult> results_;
    QList<MeetSession> sessions_;
    Date clock_ = 1000;
};

// Two sessions, three clubs, levels "10", "9" and "Bronze":
//   level 10: Alpha (3, session 1) and Beta (3, session 2) have teams;
//   level 9: Gamma (3, session 1) has a team, Alpha one athlete;
//   Bronze: Beta two athletes, no team.
struct SmallMeet {
    QList<Athlete> alpha10, beta10, gamma9, alpha9, betaBronze;
    MeetSession session1, session2;

    explicit SmallMeet(HostController& host)
    {
        MeetBuilder b(host);
        const auto make = [&](QList<Athlete>& into, const QString& club, const QString& level, const QString& category,
                              int count, double top, int bib) {
            for (int i = 0; i < count; ++i) {
                Athlete a = b.add(athlete(club + QString::number(i + 1), QStringLiteral("Of") + club, club, level,
                                          category, bib + i));
                b.score(a, EventType::vault, top - 0.1 * i);
                into.push_back(a);
            }
        };
        make(alpha10, QStringLiteral("Alpha"), QStringLiteral("10"), QStringLiteral("Senior"), 3, 9.5, 100);
        make(beta10, QStringLiteral("Beta"), QStringLiteral("10"), QStringLiteral("Senior"), 3, 9.4, 200);
        make(gamma9, QStringLiteral("Gamma"), QStringLiteral("9"), QStringLiteral("Junior"), 3, 9.3, 300);
        make(alpha9, QStringLiteral("Alpha"), QStringLiteral("9"), QStringLiteral("Junior"), 1, 9.0, 400);
        make(betaBronze, QStringLiteral("Beta"), QStringLiteral("Bronze"), QStringLiteral("Junior"), 2, 8.9, 500);
        session1 = b.session(QStringLiteral("Session 1"), alpha10 + gamma9 + alpha9);
        session2 = b.session(QStringLiteral("Session 2"), beta10 + betaBronze);
        b.apply();
    }
};

// Points the temporary folder at a fresh one of the test's own and puts it
// back afterwards.
class TemporaryFolder {
public:
    TemporaryFolder()
        : saved_(qgetenv("TMPDIR"))
        , dir_(corvexaTestRoot() + QStringLiteral("/tmp-XXXXXX"))
    {
        qputenv("TMPDIR", dir_.path().toUtf8());
    }
    ~TemporaryFolder()
    {
        if (saved_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", saved_);
    }
    QString path() const { return dir_.path(); }
    QStringList files(const QString& pattern) const
    {
        return QDir(dir_.path()).entryList({pattern}, QDir::Files | QDir::Hidden);
    }

private:
    QByteArray saved_;
    QTemporaryDir dir_;
};

// A printed page's text without white space: Qt Pdf reads pages whose
// lines hold far-apart columns one character per line.
inline QString flat(const QString& text)
{
    QString out = text;
    out.remove(QRegularExpression(QStringLiteral("\\s")));
    return out;
}

// A fixed "now" for file names, put back afterwards.
class FixedClock {
public:
    explicit FixedClock(const QDateTime& now) { Clock::setNowForTesting([now] { return now; }); }
    ~FixedClock() { Clock::setNowForTesting({}); }
};

// What a ranked list shows, group by group: each header with its athletes'
// places, names, second lines (the club in the official results) and scores.
struct ListedGroup {
    QString header;
    QStringList places, names, subtitles, scores;
};
inline QList<ListedGroup> listedGroups(const RankedListView& list)
{
    QList<ListedGroup> groups;
    const QAbstractItemModel* model = list.model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row, 0);
        if (index.data(RankedListModel::KindRole).toInt() == int(RankedListRow::Kind::header)) {
            groups.push_back({index.data().toString(), {}, {}, {}, {}});
            continue;
        }
        if (groups.isEmpty())
            groups.push_back({});
        groups.last().places.push_back(index.data(RankedListModel::PlaceRole).toString());
        groups.last().names.push_back(index.data().toString());
        groups.last().subtitles.push_back(index.data(RankedListModel::SubtitleRole).toString());
        groups.last().scores.push_back(index.data(RankedListModel::ScoreRole).toString());
    }
    return groups;
}

} // namespace corvexa::testing
