#pragma once
// Publishing the results: a publish of the meet the host holds (its document
// made and written as the local copy on the host's worker, then uploaded),
// the outcome of each slug's upload, the notices of a failed upload and of
// the results online; and the upload side: the results service's addresses,
// where its key comes from, and the uploads themselves.
//
// One upload at a time: an upload asked for while another is on its way
// waits until that one has answered, and a newer waiting upload replaces an
// older one, so an older document can never overwrite a newer one on the
// service. The key is asked for just before each request and is never kept
// here, logged or written anywhere.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

#include "host/NoticeKind.h"
#include "host/PublicDocument.h"

class QNetworkAccessManager;
class QNetworkReply;

namespace corvexa {

class BackgroundWork;
struct PublishOutcome;

// The latest upload of one slug in this run.
enum class PublicUploadState {
    sending, // asked for or on its way
    accepted, // the service answered 2xx
    refused, // the service answered with another status
    failed, // no answer (network, time-out), or nothing could be sent
};

// Where the results service's key is kept (the desktop keychain in the
// application, memory in tests). Callbacks may come later, and never once
// `context` is gone.
class ResultsServiceKeySource {
public:
    virtual ~ResultsServiceKeySource() = default;
    // Calls `done` with the key, empty when none is kept.
    virtual void fetchKey(QObject* context, std::function<void(const QString& key)> done) = 0;
    // Keeps a new key (an empty one removes it); `done` tells whether the key
    // outlives this run.
    virtual void storeKey(const QString& key, QObject* context, std::function<void(bool persistent)> done) = 0;
};

class ResultsPublishing : public QObject {
    Q_OBJECT
public:
    static constexpr int kTransferTimeoutMs = 60000;
    static inline const QString kServiceBaseURLKey = QStringLiteral("resultsServiceBaseURL");
    static inline const QString kSiteURLKey = QStringLiteral("publicResultsSiteURL");

    struct Upload {
        QString slug;
        QUrl address;
        QByteArray body;
    };
    struct Answer {
        QString slug;
        PublicUploadState state = PublicUploadState::failed;
        int httpStatus = 0; // when the service answered
        bool missingKey = false; // nothing was sent: no key is kept
    };

    // What publishing needs of the meet the host holds, asked for as it
    // stands each time.
    struct HeldMeet {
        // The state the public results document is made of.
        std::function<PublicDocumentSources()> sources;
        std::function<QUuid()> id;
        // The meet has a name of its own (a publish is refused without one).
        std::function<bool()> isRenamed;
        // The name of the meet's published results.
        std::function<QString()> slug;
        // Counts every change of what the public results are made of.
        std::function<quint64()> resultsRevision;
        // A notice for the director; `stays`: until closed or replaced.
        std::function<void(const QString& text, NoticeKind kind, bool stays)> notice;
        // An error notice refusing the publish, gone once a final score exists.
        std::function<void(const QString& text)> refusal;
        // The notices of conditions that last are to be worked out again.
        std::function<void()> lastingNoticesMayHaveChanged;
    };

    // The documents are made and written on `worker` (the host's, so they
    // keep their turn among its other jobs); its results come to the owner
    // of `worker`, which is this object's parent.
    ResultsPublishing(BackgroundWork& worker, HeldMeet meet, QObject* parent);
    ~ResultsPublishing() override;

    // ---- A publish of the held meet --------------------------------------------
    // Publishes the results: refused at once (false, with its notice) while
    // the meet has no name of its own. Otherwise the document is made from
    // the meet as it stands now and, on the worker, encoded once, logged and
    // written as the local copy; then its upload starts. resultsPublished
    // tells the copy's path, or none when there were no rows or a step
    // failed (each with its notice). The upload goes under the slug of the
    // meet the document was made from. A publish asked for while one is
    // under way follows it, from the meet as it stands then; one waiting
    // publish stands for any number asked for meanwhile, and goes when the
    // host holds another meet by then.
    bool publishResults();
    // A publish is under way: its document is being made, encoded or
    // written, or its upload has not been answered yet.
    bool isPublishing() const { return isPublishing_; }
    // The slug of the meet whose publish is under way; empty when none is.
    const QString& publishingSlug() const { return publishingSlug_; }
    // The public viewer page of the held meet.
    QString publicResultsURL() const;
    // The public viewer page of a slug.
    static QString publicResultsURL(const QString& slug);
    // Shows the published-results folder (made when missing) in the file manager.
    void openPublishedResultsFolder();
    // The latest upload outcome of each slug in this run.
    const QHash<QString, PublicUploadState>& publicUploadStates() const { return publicUploadStates_; }
    // The service has accepted an upload of `slug`, in this run or an earlier
    // one (the slugs are kept in the user defaults): its results are online,
    // whatever became of a later upload.
    bool wasAcceptedOnline(const QString& slug) const;

    // ---- What lasts of the uploads, for the lasting notices --------------------------
    // The last upload of a meet's results failed.
    struct UploadFailure {
        QUuid meetID;
        QString text;
    };
    const std::optional<UploadFailure>& uploadFailure() const { return uploadFailure_; }
    // A meet's results went online at `revision` of what they are made of.
    struct ResultsOnline {
        QUuid meetID;
        QString url;
        quint64 revision = 0;
    };
    const std::optional<ResultsOnline>& resultsOnline() const { return resultsOnline_; }
    // The director closed the notice of the results online.
    void forgetResultsOnline() { resultsOnline_.reset(); }

    // The stored addresses (user defaults), trimmed.
    static QString serviceBaseURL();
    static QString siteURL();
    // The upload address for a service base address: the base followed by
    // "/rest/v1/meets?on_conflict=slug". None when the base is missing or
    // invalid, or is not https (plain http only for 127.0.0.1, ::1 or localhost).
    static std::optional<QUrl> uploadAddress(const QString& base);

    // The seams the application fills (tests give their own).
    void setKeySource(ResultsServiceKeySource* source) { keySource_ = source; }
    ResultsServiceKeySource* keySource() const { return keySource_; }
    // Shows a folder in the file manager; false when the desktop could not.
    std::function<bool(const QString& folder)> openFolder;
    // Brings the application's main window to the front.
    std::function<void()> bringToFront;

    // Sends the upload when none is on its way; otherwise it waits, in
    // place of any upload already waiting.
    void enqueue(const Upload& upload);
    bool isBusy() const { return busy_; }
    bool hasWaiting() const { return waiting_.has_value(); }

Q_SIGNALS:
    // One per upload sent or dropped for want of a key; a replaced waiting
    // upload gets none.
    void answered(const corvexa::ResultsPublishing::Answer& answer);
    void publicUploadStatesChanged();
    void isPublishingChanged();
    // One per publish that ran: the local copy's path, or none.
    void resultsPublished(const std::optional<QString>& path);

private:
    void takeAnswer(const Answer& answer);
    void setPublicUploadState(const QString& slug, PublicUploadState state);
    // Uploads the document's compact text under the slug of the meet it was
    // made from, one upload at a time; the outcome comes as a notice and in
    // publicUploadStates.
    // Whether the upload was sent (it is answered through `answered`).
    bool uploadPublicDocument(const QByteArray& compactDocument, const QString& slug);
    void startPublishing();
    void finishPublishing(const PublishOutcome& outcome);
    // The end of a publish, its upload answered: the waiting one follows.
    void endPublishing();
    void noteUploadFailed(const QString& text);
    void noteResultsOnline(const QString& url, quint64 revision, const QUuid& meetID);
    void sendNext();
    void send(const Upload& upload, const QString& key);
    void finish(const Answer& answer);

    QNetworkAccessManager* network_ = nullptr; // made for the first upload
    ResultsServiceKeySource* keySource_ = nullptr;
    std::optional<Upload> waiting_;
    bool busy_ = false;

    BackgroundWork& worker_;
    HeldMeet meet_;
    QHash<QString, PublicUploadState> publicUploadStates_;
    QSet<QString> acceptedSlugs_;
    // The meet and revision of the publish under way.
    QUuid publishingMeetID_;
    quint64 publishingRevision_ = 0;
    std::optional<UploadFailure> uploadFailure_;
    std::optional<ResultsOnline> resultsOnline_;
    bool isPublishing_ = false;
    QString publishingSlug_;
    bool publishWaiting_ = false;
    // The publish under way waits for its upload's answer.
    bool awaitingUpload_ = false;
    // The meet the waiting publish was asked for.
    QUuid publishWaitingMeetID_;
};

} // namespace corvexa
