#include "host/ResultsPublishing.h"

#include <QDir>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <algorithm>
#include <utility>

#include "host/ResultsPublisherService.h"
#include "model/BackgroundWork.h"
#include "model/Log.h"
#include "model/PublicSlug.h"
#include "model/Settings.h"
#include "model/Texts.h"

namespace corvexa {

namespace {

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback()
        && (address == QHostAddress(QHostAddress::LocalHost) || address == QHostAddress(QHostAddress::LocalHostIPv6));
}

} // namespace

ResultsPublishing::ResultsPublishing(BackgroundWork& worker, HeldMeet meet, QObject* parent)
    : QObject(parent)
    , worker_(worker)
    , meet_(std::move(meet))
{
    connect(this, &ResultsPublishing::answered, this, &ResultsPublishing::takeAnswer);
}

ResultsPublishing::~ResultsPublishing() = default;

QString ResultsPublishing::serviceBaseURL()
{
    return Settings::value(kServiceBaseURLKey).toString().trimmed();
}

QString ResultsPublishing::siteURL()
{
    return Settings::value(kSiteURLKey).toString().trimmed();
}

std::optional<QUrl> ResultsPublishing::uploadAddress(const QString& base)
{
    if (base.isEmpty())
        return std::nullopt;
    const QUrl address(base + QStringLiteral("/rest/v1/meets?on_conflict=slug"), QUrl::StrictMode);
    if (!address.isValid() || address.host().isEmpty() || !address.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = address.scheme().toLower();
    if (scheme == QStringLiteral("https"))
        return address;
    if (scheme == QStringLiteral("http") && isLoopbackHost(address.host()))
        return address;
    return std::nullopt;
}

void ResultsPublishing::enqueue(const Upload& upload)
{
    waiting_ = upload;
    if (!busy_)
        sendNext();
}

void ResultsPublishing::sendNext()
{
    if (!waiting_)
        return;
    const Upload upload = *waiting_;
    waiting_.reset();
    busy_ = true;
    if (!keySource_) {
        // Answered one turn later, as a reply would be.
        QTimer::singleShot(0, this, [this, slug = upload.slug] {
            finish(Answer{slug, PublicUploadState::failed, 0, true});
        });
        return;
    }
    keySource_->fetchKey(this, [this, upload](const QString& key) {
        if (key.isEmpty()) {
            finish(Answer{upload.slug, PublicUploadState::failed, 0, true});
            return;
        }
        send(upload, key);
    });
}

void ResultsPublishing::send(const Upload& upload, const QString& key)
{
    QNetworkRequest request(upload.address);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    request.setRawHeader("apikey", key.toUtf8());
    request.setRawHeader("Prefer", "resolution=merge-duplicates,return=minimal");
    if (!network_) {
        network_ = new QNetworkAccessManager(this);
        // A redirect would carry the key to another address: none is followed,
        // and the 3xx answer counts as a refusal.
        network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }
    QNetworkReply* reply = network_->post(request, upload.body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, slug = upload.slug] {
        reply->deleteLater();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        Answer answer{slug, PublicUploadState::failed, 0, false};
        if (status.isValid() && status.toInt() > 0) {
            answer.httpStatus = status.toInt();
            answer.state = answer.httpStatus >= 200 && answer.httpStatus <= 299 ? PublicUploadState::accepted
                                                                                 : PublicUploadState::refused;
        }
        finish(answer);
    });
}

void ResultsPublishing::finish(const Answer& answer)
{
    busy_ = false;
    Q_EMIT answered(answer);
    sendNext();
}

// ---- A publish of the held meet ---------------------------------------------------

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

void ResultsPublishing::takeAnswer(const Answer& answer)
{
    setPublicUploadState(answer.slug, answer.state);
    if (std::exchange(awaitingUpload_, false))
        QTimer::singleShot(0, this, [this] { endPublishing(); });
    switch (answer.state) {
    case PublicUploadState::accepted:
        if (bringToFront)
            bringToFront();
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
}

void ResultsPublishing::setPublicUploadState(const QString& slug, PublicUploadState state)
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

bool ResultsPublishing::wasAcceptedOnline(const QString& slug) const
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

bool ResultsPublishing::publishResults()
{
    if (!meet_.isRenamed()) {
        meet_.notice(localizedText(QStringLiteral("rename_meet_before_publishing")), NoticeKind::error, false);
        return false;
    }
    if (isPublishing_) {
        // Follows the one under way, from the meet as it stands then; one
        // waiting publish stands for any number asked for meanwhile.
        publishWaiting_ = true;
        publishWaitingMeetID_ = meet_.id();
        meet_.notice(localizedText(QStringLiteral("publish_follows")), NoticeKind::info, false);
        return true;
    }
    startPublishing();
    return true;
}

void ResultsPublishing::startPublishing()
{
    publishWaiting_ = false;
    // The state as it stands now: what changes from here on goes into the next publish.
    PublicDocumentSources sources = meet_.sources();
    QString slug = corvexa::publicSlug(sources.meet.name, sources.meet.id);
    // What an earlier upload's failure said no longer stands once this one starts.
    if (uploadFailure_) {
        uploadFailure_.reset();
        meet_.lastingNoticesMayHaveChanged();
    }
    publishingMeetID_ = sources.meet.id;
    publishingRevision_ = meet_.resultsRevision();
    publishingSlug_ = slug;
    if (!isPublishing_) {
        isPublishing_ = true;
        Q_EMIT isPublishingChanged();
    }
    worker_.run<PublishOutcome>(
        [sources = std::move(sources), slug = std::move(slug)] {
            PublishOutcome outcome = publishOnWorker(sources);
            outcome.slug = slug;
            return outcome;
        },
        [this](PublishOutcome outcome) { finishPublishing(outcome); });
}

void ResultsPublishing::finishPublishing(const PublishOutcome& outcome)
{
    std::optional<QString> published;
    bool uploading = false;
    switch (outcome.kind) {
    case PublishOutcome::Kind::noRows:
        meet_.refusal(localizedText(QStringLiteral("no_results_to_publish")));
        break;
    case PublishOutcome::Kind::failed:
        logLine(QStringLiteral("❌ Failed to publish results: ") + outcome.error);
        meet_.notice(localizedText(QStringLiteral("publish_failed")), NoticeKind::error, false);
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

void ResultsPublishing::endPublishing()
{
    // A publish asked for another meet than the one the host holds now
    // (the director started a new meet or opened a project meanwhile) goes.
    if (publishWaiting_ && publishWaitingMeetID_ != meet_.id()) {
        logLine(QStringLiteral("⏭️ Waiting publish dropped: the meet it was asked for is no longer open"));
        publishWaiting_ = false;
    }
    if (publishWaiting_ && meet_.isRenamed()) {
        // Still under way: the publish that waited follows at once.
        startPublishing();
        return;
    }
    publishWaiting_ = false;
    isPublishing_ = false;
    publishingSlug_.clear();
    Q_EMIT isPublishingChanged();
}

bool ResultsPublishing::uploadPublicDocument(const QByteArray& compactDocument, const QString& slug)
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
    const std::optional<QUrl> address = uploadAddress(serviceBaseURL());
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
    enqueue(Upload{slug, *address, body});
    return true;
}

QString ResultsPublishing::publicResultsURL() const
{
    return publicResultsURL(meet_.slug());
}

QString ResultsPublishing::publicResultsURL(const QString& slug)
{
    return siteURL() + QStringLiteral("/meets/view.html?slug=") + slug;
}

void ResultsPublishing::openPublishedResultsFolder()
{
    const ResultsPublisherService::Result folder = ResultsPublisherService::publishedResultsFolder();
    if (!folder) {
        logLine(QStringLiteral("❌ Failed to open PublishedResults folder: ") + folder.error);
        meet_.notice(localizedText(QStringLiteral("could_not_open_folder")), NoticeKind::error, false);
        return;
    }
    // The desktop may have no file manager to show it in: said, not swallowed.
    if (openFolder && !openFolder(*folder.path)) {
        logLine(QStringLiteral("❌ Failed to open PublishedResults folder: the desktop could not show ") + *folder.path);
        meet_.notice(localizedText(QStringLiteral("could_not_show_folder")).arg(QDir::toNativeSeparators(*folder.path)),
                     NoticeKind::error, false);
    }
}

void ResultsPublishing::noteUploadFailed(const QString& text)
{
    uploadFailure_ = UploadFailure{publishingMeetID_, text};
    meet_.lastingNoticesMayHaveChanged();
}

void ResultsPublishing::noteResultsOnline(const QString& url, quint64 revision, const QUuid& meetID)
{
    if (uploadFailure_ && uploadFailure_->meetID == meetID)
        uploadFailure_.reset();
    QString text = localizedText(QStringLiteral("live_results_available_slug"));
    text.replace(QStringLiteral("%@"), url);
    if (meetID != meet_.id()) {
        // The director left the meet while its results went up: told once,
        // in a notice that stays until closed, since nothing of the meet
        // open now can end it.
        meet_.notice(text, NoticeKind::success, true);
        return;
    }
    if (revision != meet_.resultsRevision()) {
        // The results changed while they went up: what is online is already
        // behind, so the address is told in passing.
        meet_.notice(text, NoticeKind::success, false);
        return;
    }
    resultsOnline_ = ResultsOnline{meetID, url, revision};
    meet_.lastingNoticesMayHaveChanged();
}

} // namespace corvexa
