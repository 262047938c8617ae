/*
 * Keeps one private key and one self-signed certificate on disk as two PEM files and hands them
 * out as Qt objects. loadOrCreate() tries the kept pair first; if a file is missing, unreadable,
 * mismatched, expired or not self-signed, makeSelfSigned() builds a new pair in memory with
 * OpenSSL. That pair is written to disk and then goes through fromPem(), the same parser and
 * checks that a kept pair passes. A new pair replaces both files, so the fingerprint changes with
 * it.
 */
#include "link/TlsIdentity.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QSysInfo>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>

#include "model/Files.h"
#include "model/Log.h"

namespace corvexa {

namespace {

// The free function is a template argument, so the deleter holds no state. It must return void,
// which is why BIOs use BIO_free_all: BIO_free returns an int and would not match.
template <class T, void (*Free)(T*)>
struct Deleter {
    void operator()(T* p) const { Free(p); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, Deleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, Deleter<BIO, BIO_free_all>>;
using SerialPtr = std::unique_ptr<BIGNUM, Deleter<BIGNUM, BN_free>>;

// BIO_get_mem_data points into the BIO's own buffer, so the bytes are copied out here before the
// BIO is freed.
QByteArray bioBytes(BIO* bio)
{
    char* data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(size));
}

struct PemPair {
    QByteArray certificate;
    QByteArray key;
};

// An EC P-256 key and a certificate for it valid for ten years.
std::optional<PemPair> makeSelfSigned()
{
    KeyPtr key(EVP_EC_gen("prime256v1"));
    CertPtr cert(X509_new());
    SerialPtr serial(BN_new());
    if (!key || !cert || !serial)
        return std::nullopt;
    // X.509 counts versions from zero: 2 means version 3.
    if (X509_set_version(cert.get(), 2) != 1)
        return std::nullopt;
    // At most 127 random bits fit in 16 bytes with the top bit clear, so the serial is encoded as
    // a positive number without an extra byte.
    if (BN_rand(serial.get(), 127, BN_RAND_TOP_ANY, BN_RAND_BOTTOM_ANY) != 1
        || !BN_to_ASN1_INTEGER(serial.get(), X509_get_serialNumber(cert.get())))
        return std::nullopt;
    // Starting an hour in the past lets a peer whose clock runs a little behind accept a
    // certificate made just now. The end is 315,360,000 seconds ahead, which still fits a 32-bit
    // long; leap days are not counted.
    if (!X509_gmtime_adj(X509_getm_notBefore(cert.get()), -60 * 60)
        || !X509_gmtime_adj(X509_getm_notAfter(cert.get()), 10L * 365 * 24 * 60 * 60))
        return std::nullopt;
    if (X509_set_pubkey(cert.get(), key.get()) != 1)
        return std::nullopt;
    // This pointer belongs to the certificate and must not be freed. Entries added through it land
    // in the certificate directly, and using the same name as issuer is what lets isSelfSigned()
    // in loadOrCreate() accept the result.
    X509_NAME* name = X509_get_subject_name(cert.get());
    const QByteArray commonName = QByteArrayLiteral("Corvexa Host ") + QSysInfo::machineHostName().toUtf8().left(40);
    if (X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.constData()),
                                   int(commonName.size()), -1, 0)
            != 1
        || X509_set_issuer_name(cert.get(), name) != 1)
        return std::nullopt;
    // Signing comes last because the signature covers every field set above. X509_sign returns the
    // signature's length, so failure is 0 and success is not 1.
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) == 0)
        return std::nullopt;

    // The key is written without a cipher or passphrase, so fromPem() can read it back with nobody
    // there to type one.
    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1
        || PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    return PemPair{bioBytes(certBio.get()), bioBytes(keyBio.get())};
}

// The pair loads and the key belongs to the certificate.
std::optional<TlsIdentity> fromPem(const QByteArray& certificate, const QByteArray& key)
{
    // These BIOs read the byte arrays in place without copying them, so both arrays must outlive
    // them.
    BioPtr certBio(BIO_new_mem_buf(certificate.constData(), int(certificate.size())));
    BioPtr keyBio(BIO_new_mem_buf(key.constData(), int(key.size())));
    if (!certBio || !keyBio)
        return std::nullopt;
    CertPtr cert(PEM_read_bio_X509(certBio.get(), nullptr, nullptr, nullptr));
    KeyPtr pkey(PEM_read_bio_PrivateKey(keyBio.get(), nullptr, nullptr, nullptr));
    // Each file can be valid and still not match the other, for instance when a new key was saved
    // but its certificate was not.
    if (!cert || !pkey || X509_check_private_key(cert.get(), pkey.get()) != 1)
        return std::nullopt;
    // The key is read as an EC key, the kind makeSelfSigned() makes; a key of another algorithm
    // comes out null and is turned down below.
    TlsIdentity identity{QSslCertificate(certificate, QSsl::Pem), QSslKey(key, QSsl::Ec, QSsl::Pem)};
    if (identity.certificate.isNull() || identity.key.isNull())
        return std::nullopt;
    return identity;
}

} // namespace

QString TlsIdentity::fingerprintOf(const QSslCertificate& certificate)
{
    // 32 digest bytes give 64 hex digits and 31 colons, 95 characters in all.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

QString TlsIdentity::certificatePath()
{
    return QDir(Files::applicationSupportFolder()).filePath(QStringLiteral("judge-link-certificate.pem"));
}

QString TlsIdentity::keyPath()
{
    return QDir(Files::applicationSupportFolder()).filePath(QStringLiteral("judge-link-key.pem"));
}

std::optional<TlsIdentity> TlsIdentity::loadOrCreate()
{
    // One file without the other counts as no identity, and both are made anew.
    if (QFile::exists(certificatePath()) && QFile::exists(keyPath())) {
        const auto cert = Files::readAll(certificatePath());
        const auto key = Files::readAll(keyPath());
        if (cert.bytes && key.bytes) {
            if (auto identity = fromPem(*cert.bytes, *key.bytes)) {
                if (!identity->certificate.isSelfSigned() || identity->certificate.expiryDate() < QDateTime::currentDateTimeUtc())
                    logLine(QStringLiteral("⚠️ Judge link certificate has expired or is not self-signed; making a new one"));
                else
                    return identity;
            } else {
                logLine(QStringLiteral("⚠️ Judge link certificate or key does not load; making a new one"));
            }
        } else {
            logLine(QStringLiteral("⚠️ Judge link certificate or key cannot be read: ") + (cert.bytes ? key.error : cert.error)
                    + QStringLiteral("; making a new one"));
        }
    }
    const auto pem = makeSelfSigned();
    if (!pem) {
        logLine(QStringLiteral("❌ Judge link certificate could not be made"));
        return std::nullopt;
    }
    // The key first: a certificate without its key is never left behind alone.
    if (auto error = Files::writeAtomically(keyPath(), pem->key, Files::Privacy::OwnerOnly)) {
        logLine(QStringLiteral("❌ Judge link key could not be saved: ") + *error);
        return std::nullopt;
    }
    // If this write fails, the new key may lie beside an older certificate or none. The next call
    // then finds the pair incomplete or mismatched and makes another.
    if (auto error = Files::writeAtomically(certificatePath(), pem->certificate, Files::Privacy::OwnerOnly)) {
        logLine(QStringLiteral("❌ Judge link certificate could not be saved: ") + *error);
        return std::nullopt;
    }
    logLine(QStringLiteral("🔐 Judge link certificate made"));
    return fromPem(pem->certificate, pem->key);
}

} // namespace corvexa
