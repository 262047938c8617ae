#pragma once
// The host's TLS identity on the judge link: a self-signed certificate and its
// private key, made once and kept in the Application Support folder with
// owner-only permissions.

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

namespace corvexa {

struct TlsIdentity {
    QSslCertificate certificate;
    QSslKey key;

    // SHA-256 of the certificate (DER), as upper-case hex pairs joined by ':'.
    QString fingerprint() const { return fingerprintOf(certificate); }
    static QString fingerprintOf(const QSslCertificate& certificate);

    static QString certificatePath();
    static QString keyPath();

    // Loads the kept identity, or makes and keeps a new one when there is none
    // or the kept files do not load. Nothing on failure, with a log line.
    static std::optional<TlsIdentity> loadOrCreate();
};

} // namespace corvexa
