/*
 * Writes and reads the JSON hello that each end sends first, and makes, digests and compares the
 * device keys and join codes it carries. Both readers work in stages: helloObject parses the
 * packet, peerName checks the name and optionalText checks the key. Each stage returns either its
 * value or a HelloError, and the first error ends the reading. The functions keep no state between
 * calls.
 */
#include "link/LinkHello.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

#include <openssl/crypto.h>

#include "model/Json.h"

namespace corvexa {

std::optional<QString> judgeDeviceCode(const QString& displayName)
{
    static const QString prefix = QStringLiteral("JUDGE-");
    if (!displayName.startsWith(prefix))
        return std::nullopt;
    // The search starts behind the prefix, so its own dash is not found. "JUDGE-7-Anna" has the
    // next dash at 7, and mid(6, 1) gives "7"; later dashes belong to the rest of the name.
    const qsizetype dash = displayName.indexOf(u'-', prefix.size());
    if (dash < 0)
        return std::nullopt;
    const QString id = displayName.mid(prefix.size(), dash - prefix.size());
    // "JUDGE--Anna" has its second dash right behind the prefix, which would give an empty code.
    if (id.isEmpty())
        return std::nullopt;
    return id;
}

QString shortenedDisplayName(const QString& name)
{
    QString out = name;
    // The bound is in bytes but the cut is in UTF-16 units, so the size is measured anew after
    // each cut. 22 three-byte characters take 66 bytes, and one cut brings them to 63.
    while (out.toUtf8().size() > maxDisplayNameBytes) {
        out.chop(1);
        // A character stored as a surrogate pair has just lost its second half, so the first half
        // must go too.
        if (!out.isEmpty() && out.back().isHighSurrogate())
            out.chop(1);
    }
    return out;
}

QByteArray writeJoinRequest(const QString& peer, const QString& joinCode, const QString& deviceKey)
{
    Json j = Json::object();
    j["peer"] = peer.toStdString();
    j["joinCode"] = joinCode.toStdString();
    if (!deviceKey.isEmpty())
        j["deviceKey"] = deviceKey.toStdString();
    return dumpJson(j);
}

QByteArray writeJoinAnswer(const QString& peer, const QString& deviceKey)
{
    Json j = Json::object();
    j["peer"] = peer.toStdString();
    if (!deviceKey.isEmpty())
        j["deviceKey"] = deviceKey.toStdString();
    return dumpJson(j);
}

QByteArray writeJoinRefusal(const QString& reason)
{
    Json j = Json::object();
    j["refused"] = reason.toStdString();
    return dumpJson(j);
}

namespace {

std::variant<Json, HelloError> helloObject(const QByteArray& packet)
{
    // Text that does not parse and JSON that is no object end in the same error.
    try {
        Json j = parseJson(packet);
        if (!j.is_object())
            return HelloError{QStringLiteral("first packet is not a hello")};
        return j;
    } catch (const DecodeError&) {
        return HelloError{QStringLiteral("first packet is not a hello")};
    }
}

std::variant<QString, HelloError> peerName(const Json& j)
{
    const auto it = j.find("peer");
    if (it == j.end() || !it->is_string())
        return HelloError{QStringLiteral("hello without a peer name")};
    const QString name = QString::fromStdString(it->get<std::string>());
    // Counted in UTF-8 bytes, as shortenedDisplayName does: 22 three-byte characters are refused
    // although the text is short.
    if (name.isEmpty() || name.toUtf8().size() > maxDisplayNameBytes)
        return HelloError{QStringLiteral("hello with an empty or over-long peer name")};
    return name;
}

// An optional text of at most `max` characters under `key`.
std::variant<std::optional<QString>, HelloError> optionalText(const Json& j, const char* key, qsizetype max,
                                                              const QString& whatIsWrong)
{
    const auto it = j.find(key);
    // A null counts as absent, while an empty text comes back as a present, empty value.
    if (it == j.end() || it->is_null())
        return std::optional<QString>();
    if (!it->is_string())
        return HelloError{whatIsWrong};
    const QString text = QString::fromStdString(it->get<std::string>());
    // The bound itself still passes: with a max of 128, a text of 129 is the first refused.
    if (text.size() > max)
        return HelloError{whatIsWrong};
    return std::optional<QString>(text);
}

} // namespace

std::variant<JoinRequest, HelloError> readJoinRequest(const QByteArray& packet)
{
    auto object = helloObject(packet);
    if (auto* error = std::get_if<HelloError>(&object))
        return *error;
    const Json& j = std::get<Json>(object);
    auto name = peerName(j);
    if (auto* error = std::get_if<HelloError>(&name))
        return *error;
    JoinRequest request{std::get<QString>(name), std::nullopt, std::nullopt};
    const auto code = j.find("joinCode");
    // A missing or null code is no error here; the field stays nullopt, which the caller can tell
    // from an empty code.
    if (code != j.end() && !code->is_null()) {
        if (!code->is_string())
            return HelloError{QStringLiteral("hello whose join code is not text")};
        request.joinCode = QString::fromStdString(code->get<std::string>());
    }
    auto key = optionalText(j, "deviceKey", maxDeviceKeyLength,
                            QStringLiteral("hello whose device key is not text or too long"));
    if (auto* error = std::get_if<HelloError>(&key))
        return *error;
    request.deviceKey = std::get<std::optional<QString>>(key);
    return request;
}

std::variant<JoinAnswer, HelloError> readJoinAnswer(const QByteArray& packet)
{
    auto object = helloObject(packet);
    if (auto* error = std::get_if<HelloError>(&object))
        return *error;
    const Json& j = std::get<Json>(object);
    // Looked for before the name, because writeJoinRefusal sends no "peer" and peerName would
    // report the wrong error. The key's presence alone makes it a refusal, even when its value is
    // not text.
    if (const auto refused = j.find("refused"); refused != j.end()) {
        QString reason = refused->is_string() ? QString::fromStdString(refused->get<std::string>()) : QString();
        if (reason.isEmpty())
            reason = QStringLiteral("no reason given");
        // The reason comes from the other end, so its length is bounded here; true sets byHost.
        return HelloError{reason.left(500), true};
    }
    auto name = peerName(j);
    if (auto* error = std::get_if<HelloError>(&name))
        return *error;
    auto key = optionalText(j, "deviceKey", maxDeviceKeyLength,
                            QStringLiteral("answer whose device key is not text or too long"));
    if (auto* error = std::get_if<HelloError>(&key))
        return *error;
    return JoinAnswer{std::get<QString>(name), std::get<std::optional<QString>>(key)};
}

bool joinCodesMatch(const QString& given, const QString& expected)
{
    // Comparing digests keeps the time independent of the lengths as well.
    const QByteArray a = QCryptographicHash::hash(given.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray b = QCryptographicHash::hash(expected.toUtf8(), QCryptographicHash::Sha256);
    // Both are SHA-256 digests of 32 bytes, so the length of one holds for both.
    return CRYPTO_memcmp(a.constData(), b.constData(), std::size_t(a.size())) == 0;
}

QString makeDeviceKey()
{
    QByteArray bytes(32, Qt::Uninitialized);
    // fillRange counts 32-bit words, not bytes: 32 / 4 = 8 words overwrite the whole uninitialized
    // buffer.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), bytes.size() / 4);
    // At 6 bits a character, 256 bits need 43 characters; the padding is left out.
    return QString::fromLatin1(bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QByteArray deviceKeyDigest(const QString& key)
{
    // The digest is of the key's text, not of the 32 bytes it encodes.
    return QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256);
}

bool deviceKeyMatches(const QString& key, const QByteArray& keptDigest)
{
    const QByteArray digest = deviceKeyDigest(key);
    // The size test must come first: the comparison reads 32 bytes from both sides and would run
    // past a shorter or empty kept digest.
    return keptDigest.size() == digest.size()
        && CRYPTO_memcmp(digest.constData(), keptDigest.constData(), std::size_t(digest.size())) == 0;
}

} // namespace corvexa
