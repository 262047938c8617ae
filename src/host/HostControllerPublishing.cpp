// Publishing the results: the local copy, the upload to the results service
// and the public viewer address. Every outcome reaches the director as a
// notice; the service key never reaches a log line.

#include "host/HostController.h"

#include <QDir>

#include <QTimer>

#include <utility>

#include "host/ResultsPublisherService.h"
#include "host/ResultsPublishing.h"
#include "model/Log.h"
#include "model/PublicSlug.h"
#include "model/Settings.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

bool hasResultRows(const MeetPublicPayload& payload)
{
    return std::any_of(payload.events.cbegin(), payload.events.cend(),
                       [](const PublicEventResults& block) { return !block.results.isEmpty(); });
}

// The slugs whose results the service has accepted, kept across runs.
const QString kOnlineSlugsKey = QStringLiteral("publishedOnlineSlugs");
constexpr qsizetype kOnlineSlugsKept = 200;

} // namespace

ResultsPublishing& HostController::publishing()
{
    if (!publishing_) {
        publishing_ = new ResultsPublishing(this);
        connect(publishing_, &ResultsPublishing::answered, this, [this](const ResultsPublishing::Answer& answer) {
            setPublicUploadState(answer.slug, answer.state);
            if (std::exchange(awaitingUpload_, false))
                QTimer::singleShot(0, this, [this] { endPublishing(); });
            switch (answer.state) {
            case PublicUploadState::accepted:
                if (publishing_->bringToFront)
                    publishing_->bringToFront();
                // The address of the meet that was uploaded, which the host
                // may have left meanwhile; it stays in view until the
                // results change from those uploaded, or the director closes it.
                noteResultsOnline(publicResultsURL(answer.slug), publishingRevision_, publishingMeetID_);
                return;
            case PublicUploadState::refused:
                logLine(QStringLiteral("❌ Results upload refused by the service: HTTP %1").arg(answer.httpStatus));
                noteUploadFailed(localizedText(QStringLiteral("results_upload_refused")).arg(answer.httpStatus));
                return;
            case PublicUploadState::failed:
                if (answer.missingKey) {
                    logLine(QStringLiteral("❌ Results not uploaded: no results service key is set"));
                    noteUploadFailed(localizedText(QStringLiteral("results_service_not_set")));
                } else {
                    noteUploadFailed(localizedText(QStringLiteral("connection_error")));
                }
                return;
            case PublicUploadState::sending: return;
            }
        });
    }
    return *publishing_;
}

void HostController::setPublicUploadState(const QString& slug, PublicUploadState state)
{
    publicUploadStates_.insert(slug, state);
    if (state == PublicUploadState::accepted) {
        acceptedSlugs_.insert(slug);
        // Remembered for the next runs, the newest last, a bounded few.
        QStringList online = Settings::value(kOnlineSlugsKey).toStringList();
        online.removeAll(slug);
        online.push_back(slug);
        while (online.size() > kOnlineSlugsKept)
            online.removeFirst();
        Settings::setValue(kOnlineSlugsKey, online);
    }
    Q_EMIT publicUploadStatesChanged();
}

bool HostController::wasAcceptedOnline(const QString& slug) const
{
    return acceptedSlugs_.contains(slug) || Settings::value(kOnlineSlugsKey).toStringList().contains(slug);
}

// What the worker made of one publish.
struct PublishOutcome {
    enum class Kind { written, noRows, failed } kind = Kind::failed;
    // The slug of the meet the document was made from: the upload goes
    // there, whatever meet the host holds when the worker is done.
    QString slug;
    QString path; // written
    QString error; // failed
    QByteArray compact; // written: the document's compact text, for the upload
};

namespace {

// Builds the document, encodes it once (its compact text, which refuses what
// JSON cannot hold, goes into the upload; the local copy's indented text is
// written from the same tree), logs it and writes the local copy. Runs on
// the worker: it touches nothing but its sources and the file.
PublishOutcome publishOnWorker(const PublicDocumentSources& sources)
{
    PublishOutcome outcome;
    const MeetPublicPayload payload = makePublicPayload(sources);
    if (!hasResultRows(payload)) {
        outcome.kind = PublishOutcome::Kind::noRows;
        return outcome;
    }
    QByteArray text;
    try {
        const Json document = toJson(payload);
        outcome.compact = dumpJson(document);
        text = ResultsPublisherService::localCopyText(document);
    } catch (const EncodeError& e) {
        outcome.error = e.message();
        return outcome;
    }
    logLine(QStringLiteral("🧾 JSON DEBUG:\n") + ResultsPublisherService::debugText(text));
    const ResultsPublisherService::Result saved = ResultsPublisherService::save(payload, text);
    if (!saved) {
        outcome.error = saved.error;
        return outcome;
    }
    outcome.kind = PublishOutcome::Kind::written;
    outcome.path = *saved.path;
    return outcome;
}

} // namespace

bool HostController::publishResults()
{
    if (!isMeetRenamed()) {
        postSystemNotice(localizedText(QStringLiteral("rename_meet_before_publishing")), NoticeKind::error);
        return false;
    }
    if (isPublishing_) {
        // Follows the one under way, from the meet as it stands then; one
        // waiting publish stands for any number asked for meanwhile.
        publishWaiting_ = true;
        publishWaitingMeetID_ = meet_.id;
        postSystemNotice(localizedText(QStringLiteral("publish_follows")), NoticeKind::info);
        return true;
    }
    startPublishing();
    return true;
}

void HostController::startPublishing()
{
    publishWaiting_ = false;
    // The state as it stands now: what changes from here on goes into the next publish.
    PublicDocumentSources sources = results_.publicDocumentSources();
    QString slug = corvexa::publicSlug(sources.meet.name, sources.meet.id);
    // What an earlier upload's failure said no longer stands once this one starts.
    if (uploadFailure_) {
        uploadFailure_.reset();
        noteLastingNoticesMayHaveChanged();
    }
    publishingMeetID_ = sources.meet.id;
    publishingRevision_ = resultsRevision_;
    publishingSlug_ = slug;
    if (!isPublishing_) {
        isPublishing_ = true;
        Q_EMIT isPublishingChanged();
    }
    background_.run<PublishOutcome>(
        [sources = std::move(sources), slug = std::move(slug)] {
            PublishOutcome outcome = publishOnWorker(sources);
            outcome.slug = slug;
            return outcome;
        },
        [this](PublishOutcome outcome) { finishPublishing(outcome); });
}

void HostController::finishPublishing(const PublishOutcome& outcome)
{
    std::optional<QString> published;
    bool uploading = false;
    switch (outcome.kind) {
    case PublishOutcome::Kind::noRows:
        postRefusal(localizedText(QStringLiteral("no_results_to_publish")), kPublishResultsAction);
        break;
    case PublishOutcome::Kind::failed:
        logLine(QStringLiteral("❌ Failed to publish results: ") + outcome.error);
        postSystemNotice(localizedText(QStringLiteral("publish_failed")), NoticeKind::error);
        break;
    case PublishOutcome::Kind::written:
        uploading = uploadPublicDocument(outcome.compact, outcome.slug);
        logLine(QStringLiteral("✅ Public results saved: ") + outcome.path);
        published = outcome.path;
        break;
    }
    Q_EMIT resultsPublished(published);
    // Under way until the upload is answered: the command and the button
    // say so, and a publish asked for meanwhile waits for it.
    if (!uploading)
        endPublishing();
}

void HostController::endPublishing()
{
    // A publish asked for another meet than the one the host holds now
    // (the director started a new meet or opened a project meanwhile) goes.
    if (publishWaiting_ && publishWaitingMeetID_ != meet_.id) {
        logLine(QStringLiteral("⏭️ Waiting publish dropped: the meet it was asked for is no longer open"));
        publishWaiting_ = false;
    }
    if (publishWaiting_ && isMeetRenamed()) {
        // Still under way: the publish that waited follows at once.
        startPublishing();
        return;
    }
    publishWaiting_ = false;
    isPublishing_ = false;
    publishingSlug_.clear();
    Q_EMIT isPublishingChanged();
}

bool HostController::uploadPublicDocument(const QByteArray& compactDocument, const QString& slug)
{
    // The document with ISO 8601 dates under "data", next to "slug": its
    // compact text is placed as it stands, as the writer would write it.
    QByteArray body;
    try {
        body = QByteArrayLiteral("{\"slug\":") + dumpJson(Json(slug.toStdString())) + QByteArrayLiteral(",\"data\":")
            + compactDocument + '}';
    } catch (const std::exception&) {
        setPublicUploadState(slug, PublicUploadState::failed);
        noteUploadFailed(localizedText(QStringLiteral("connection_error")));
        return false;
    }
    const std::optional<QUrl> address = ResultsPublishing::uploadAddress(ResultsPublishing::serviceBaseURL());
    if (!address) {
        // Without a usable address nothing is sent, and the director hears of it.
        logLine(QStringLiteral("❌ Results not uploaded: the results service address is missing or not https"));
        setPublicUploadState(slug, PublicUploadState::failed);
        noteUploadFailed(localizedText(QStringLiteral("results_service_not_set")));
        return false;
    }
    setPublicUploadState(slug, PublicUploadState::sending);
    // Set first: an upload that cannot start is answered at once.
    awaitingUpload_ = true;
    publishing().enqueue(ResultsPublishing::Upload{slug, *address, body});
    return true;
}

QString HostController::publicResultsURL() const
{
    return publicResultsURL(results_.publicSlug());
}

QString HostController::publicResultsURL(const QString& slug)
{
    return ResultsPublishing::siteURL() + QStringLiteral("/meets/view.html?slug=") + slug;
}

void HostController::openPublishedResultsFolder()
{
    const ResultsPublisherService::Result folder = ResultsPublisherService::publishedResultsFolder();
    if (!folder) {
        logLine(QStringLiteral("❌ Failed to open PublishedResults folder: ") + folder.error);
        postSystemNotice(localizedText(QStringLiteral("could_not_open_folder")), NoticeKind::error);
        return;
    }
    // The desktop may have no file manager to show it in: said, not swallowed.
    if (publishing().openFolder && !publishing().openFolder(*folder.path)) {
        logLine(QStringLiteral("❌ Failed to open PublishedResults folder: the desktop could not show ") + *folder.path);
        postSystemNotice(localizedText(QStringLiteral("could_not_show_folder")).arg(QDir::toNativeSeparators(*folder.path)),
                         NoticeKind::error);
    }
}

} // namespace corvexa
