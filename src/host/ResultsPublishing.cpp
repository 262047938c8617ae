#include "host/ResultsPublishing.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include "model/Settings.h"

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

ResultsPublishing::ResultsPublishing(QObject* parent)
    : QObject(parent)
    , network_(new QNetworkAccessManager(this))
{
    // A redirect would carry the key to another address: none is followed,
    // and the 3xx answer counts as a refusal.
    network_->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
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

} // namespace corvexa
