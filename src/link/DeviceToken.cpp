/*
 * Makes and checks a token that lets a device name its key in the TLS server name without sending
 * the key. The device side takes a stamp from nextDeviceTokenStamp and builds the name with
 * deviceTokenName. The receiving side pulls the name out of the raw client hello, splits it with
 * readDeviceToken, finds a digest by the tag and confirms it with deviceTokenMatches. Both sides
 * derive tag and MAC from the key's digest, so a host that stores digests alone can check a token.
 */
#include "link/DeviceToken.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMessageAuthenticationCode>

#include <atomic>

#include <openssl/crypto.h>

#include "link/LinkHello.h"

namespace corvexa {

namespace {

constexpr qsizetype kTagBytes = 8;
constexpr qsizetype kStampBytes = 6;
constexpr qsizetype kMacBytes = 16;
// Two hex digits a byte: 2 * (8 + 6 + 16) = 60, which fits the 63 characters a DNS label may have.
constexpr qsizetype kTokenHex = 2 * (kTagBytes + kStampBytes + kMacBytes);
const QLatin1StringView kSuffix(".corvexa");

// Big-endian and cut to the low 48 bits: 0x0102 gives 00 00 00 00 01 02. Milliseconds since 1970
// fit in 48 bits for thousands of years.
QByteArray stampBytes(qint64 stamp)
{
    QByteArray bytes(kStampBytes, '\0');
    for (qsizetype i = kStampBytes - 1; i >= 0; --i, stamp >>= 8)
        bytes[i] = char(stamp & 0xff);
    return bytes;
}

// Tag and stamp have fixed lengths, so the joined input can be split in one way only. The leading
// text sets this MAC apart from other uses of the digest; changing it, the order or the lengths
// makes the two sides disagree.
QByteArray macOf(const QByteArray& tag, qint64 stamp, const QByteArray& keyDigest)
{
    QMessageAuthenticationCode mac(QCryptographicHash::Sha256, keyDigest);
    mac.addData(QByteArrayLiteral("corvexa judge link token"));
    mac.addData(tag);
    mac.addData(stampBytes(stamp));
    return mac.result().left(kMacBytes);
}

// Big-endian integers of the record, each read only when it is there.
class Reader {
public:
    // Holds a reference to the bytes, which must outlive the reader, and `end` must not pass their
    // size, since has() checks against `end` alone.
    Reader(const QByteArray& bytes, qsizetype from, qsizetype end) : bytes_(bytes), at_(from), end_(end) {}
    bool has(qsizetype n) const { return n >= 0 && at_ + n <= end_; }
    std::optional<quint32> number(int width)
    {
        if (!has(width))
            return std::nullopt;
        quint32 value = 0;
        // The bytes 01 2c read with width 2 give 300. A read that does not fit leaves the position
        // unmoved.
        for (int i = 0; i < width; ++i)
            value = (value << 8) | quint8(bytes_[at_ + i]);
        at_ += width;
        return value;
    }
    bool skip(qsizetype n)
    {
        if (!has(n))
            return false;
        at_ += n;
        return true;
    }
    // Skips a part whose length comes first, in `width` bytes.
    bool skipPart(int width)
    {
        const auto length = number(width);
        return length && skip(qsizetype(*length));
    }
    qsizetype at() const { return at_; }

private:
    const QByteArray& bytes_;
    qsizetype at_;
    qsizetype end_;
};

} // namespace

// The same digest gives the same tag each time, which is what lets the host index its bindings by
// it.
QByteArray deviceTokenTag(const QByteArray& keyDigest)
{
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(QByteArrayView("corvexa judge link tag"));
    hash.addData(keyDigest);
    return hash.result().left(kTagBytes);
}

QString deviceTokenName(const QString& key, qint64 stamp)
{
    const QByteArray digest = deviceKeyDigest(key);
    const QByteArray tag = deviceTokenTag(digest);
    const QByteArray token = QByteArray(tag + stampBytes(stamp) + macOf(tag, stamp, digest));
    return QString::fromLatin1(token.toHex()) + kSuffix;
}

// Gives the clock's milliseconds, or one more than the last stamp when the clock has not moved on
// or has gone back: after 1000, a second call in the same millisecond gives 1001. This holds
// across threads, but only within one run of the process.
qint64 nextDeviceTokenStamp()
{
    static std::atomic<qint64> last = 0;
    qint64 before = last.load();
    for (;;) {
        const qint64 next = std::max(QDateTime::currentMSecsSinceEpoch(), before + 1);
        // On failure `before` is reloaded with the value another thread stored, and the next round
        // counts from that.
        if (last.compare_exchange_weak(before, next))
            return next;
    }
}

std::optional<DeviceToken> readDeviceToken(const QString& serverName)
{
    if (serverName.size() != kTokenHex + kSuffix.size() || !serverName.endsWith(kSuffix))
        return std::nullopt;
    const QString hex = serverName.left(kTokenHex);
    // Checked before decoding because fromHex skips invalid characters, which would leave fewer
    // than the 30 bytes indexed below. Upper-case digits are refused, matching what toHex writes.
    for (const QChar c : hex)
        if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f')))
            return std::nullopt;
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    DeviceToken token;
    token.tag = bytes.left(kTagBytes);
    for (qsizetype i = 0; i < kStampBytes; ++i)
        token.stamp = (token.stamp << 8) | quint8(bytes[kTagBytes + i]);
    token.mac = bytes.mid(kTagBytes + kStampBytes);
    return token;
}

// The size test comes first because CRYPTO_memcmp reads that many bytes from both sides; it takes
// the same time wherever they differ. The stamp counts only as MAC input here and is not compared
// with the clock.
bool deviceTokenMatches(const DeviceToken& token, const QByteArray& keyDigest)
{
    const QByteArray expected = macOf(token.tag, token.stamp, keyDigest);
    return token.mac.size() == expected.size() && deviceTokenTag(keyDigest) == token.tag
        && CRYPTO_memcmp(token.mac.constData(), expected.constData(), std::size_t(expected.size())) == 0;
}

std::optional<QString> clientHelloServerName(const QByteArray& record)
{
    constexpr quint32 handshakeRecord = 0x16, clientHello = 1, serverNameExtension = 0, hostName = 0;
    Reader header(record, 0, record.size());
    const auto type = header.number(1);
    const auto version = header.number(2);
    const auto length = header.number(2);
    // The whole record must be in the buffer; bytes after it are ignored. The version is read to
    // move past it and is not judged.
    if (!type || *type != handshakeRecord || !version || !length || !header.has(qsizetype(*length)))
        return std::nullopt;
    // The client hello, as far as this record holds it.
    Reader hello(record, header.at(), header.at() + qsizetype(*length));
    const auto message = hello.number(1);
    if (!message || *message != clientHello || !hello.skip(3) // its length
        || !hello.skip(2 + 32)                               // version, random
        || !hello.skipPart(1) || !hello.skipPart(2) || !hello.skipPart(1)) // session, ciphers, compression
        return std::nullopt;
    const auto extensionsLength = hello.number(2);
    // A hello continued in a further record fails here or at an earlier part, and gives no name.
    if (!extensionsLength || !hello.has(qsizetype(*extensionsLength)))
        return std::nullopt;
    // Each nested reader ends where its part ends, so a wrong inner length cannot reach into the
    // bytes that follow.
    Reader extensions(record, hello.at(), hello.at() + qsizetype(*extensionsLength));
    while (const auto extension = extensions.number(2)) {
        const auto extensionLength = extensions.number(2);
        if (!extensionLength || !extensions.has(qsizetype(*extensionLength)))
            return std::nullopt;
        if (*extension != serverNameExtension) {
            extensions.skip(qsizetype(*extensionLength));
            continue;
        }
        Reader names(record, extensions.at(), extensions.at() + qsizetype(*extensionLength));
        const auto listLength = names.number(2);
        if (!listLength || !names.has(qsizetype(*listLength)))
            return std::nullopt;
        // The first host name entry wins; entries of other types are stepped over by their length.
        while (const auto nameType = names.number(1)) {
            const auto nameLength = names.number(2);
            if (!nameLength || !names.has(qsizetype(*nameLength)))
                return std::nullopt;
            if (*nameType == hostName)
                return QString::fromLatin1(record.mid(names.at(), qsizetype(*nameLength)));
            names.skip(qsizetype(*nameLength));
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace corvexa
