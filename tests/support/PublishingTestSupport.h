#pragma once
// What the publishing tests of several folders share: judges' entries that
// make a score, and the results service and local folder of a test run.

#include <QDir>
#include <QFile>
#include <QList>
#include <QStandardPaths>
#include <QString>
#include <QUuid>

#include "host/ResultsPublishing.h"
#include "model/ScoreLog.h"
#include "model/Settings.h"

namespace corvexa::testing {

// Two judges' entries of the same score for the athlete on the event.
inline QList<ScoreLog> twoJudges(const QUuid& athlete, EventType event, double score)
{
    QList<ScoreLog> logs;
    for (int i = 0; i < 2; ++i) {
        ScoreLog log;
        log.id = QUuid::createUuid();
        log.athleteID = athlete;
        log.judgeID = QUuid::createUuid();
        log.apparatus = event;
        log.value = score;
        logs.push_back(log);
    }
    return logs;
}

// The folder of the user's Documents that the published copies go to.
inline QString publishedFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        .filePath(QStringLiteral("PublishedResults"));
}

// Removes the published copies folder, or a file standing in its place.
inline void removePublishedFolder()
{
    QDir(publishedFolder()).removeRecursively();
    QFile::remove(publishedFolder());
}

// The results service at `baseURL` and the public site at `siteURL`, with no
// published copies yet.
inline void usePublishingService(const QString& baseURL, const QString& siteURL)
{
    removePublishedFolder();
    Settings::setValue(ResultsPublishing::kServiceBaseURLKey, baseURL);
    Settings::setValue(ResultsPublishing::kSiteURLKey, siteURL);
}

// Forgets the service settings and the published copies.
inline void forgetPublishingService()
{
    Settings::remove(ResultsPublishing::kServiceBaseURLKey);
    Settings::remove(ResultsPublishing::kSiteURLKey);
    removePublishedFolder();
}

} // namespace corvexa::testing
