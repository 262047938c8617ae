#pragma once
// The upload side of publishing: the results service's addresses, where its
// key comes from, and the uploads themselves.
//
// One upload at a time: an upload asked for while another is on its way
// waits until that one has answered, and a newer waiting upload replaces an
// older one, so an older document can never overwrite a newer one on the
// service. The key is asked for just before each request and is never kept
// here, logged or written anywhere.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace corvexa {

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

    explicit ResultsPublishing(QObject* parent = nullptr);
    ~ResultsPublishing() override;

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

private:
    void sendNext();
    void send(const Upload& upload, const QString& key);
    void finish(const Answer& answer);

    QNetworkAccessManager* network_;
    ResultsServiceKeySource* keySource_ = nullptr;
    std::optional<Upload> waiting_;
    bool busy_ = false;
};

} // namespace corvexa
