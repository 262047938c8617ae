// The token a judge device names itself with before TLS: made from its key,
// checked against what the host keeps of the key, and read from the client
// hello's bytes whatever they are.

#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/DeviceToken.h"
#include "link/LinkHello.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

// A token reads back and matches the digest of its own key only; a token
// altered anywhere, or another name, is none or does not match.
TEST(DeviceToken, MatchesOnlyWhatItsOwnKeyMade)
{
    const QString key = makeDeviceKey();
    const QByteArray digest = deviceKeyDigest(key);
    const qint64 stamp = 1'797'500'000'123;
    const QString name = deviceTokenName(key, stamp);
    const auto token = readDeviceToken(name);
    ASSERT_TRUE(token);
    EXPECT_EQ(token->stamp, stamp);
    EXPECT_EQ(token->tag, deviceTokenTag(digest));
    EXPECT_TRUE(deviceTokenMatches(*token, digest));
    EXPECT_FALSE(deviceTokenMatches(*token, deviceKeyDigest(makeDeviceKey())));

    // Each hex digit of the token changed in turn: the stamp or the mac no
    // longer go together, or the tag names another key.
    const qsizetype hexLength = name.indexOf(u'.');
    for (qsizetype i = 0; i < hexLength; ++i) {
        QString altered = name;
        altered[i] = altered[i] == u'0' ? u'1' : u'0';
        const auto read = readDeviceToken(altered);
        ASSERT_TRUE(read) << i;
        EXPECT_FALSE(deviceTokenMatches(*read, digest)) << i;
    }

    const QString notTokens[] = {
        QString(),
        u"127.0.0.1"_s,
        name.toUpper(),
        name.left(name.size() - 1),
        name.chopped(u".corvexa"_s.size()) + u".example"_s,
        u"x"_s + name.mid(1),
        name.mid(1),
        name + u"a"_s,
    };
    for (const QString& other : notTokens)
        EXPECT_FALSE(readDeviceToken(other)) << qPrintable(other);

    // Stamps made in one process only go forward.
    const qint64 first = nextDeviceTokenStamp();
    EXPECT_GT(nextDeviceTokenStamp(), first);
}

// The server name is read from a real TLS client's first record; a record
// cut anywhere, or with any byte changed, gives the name or none, and never
// reads past its bytes (the sanitizer run holds it to that).
TEST(DeviceToken, TheServerNameIsReadFromAClientHelloWhateverItsBytes)
{
    const QString name = deviceTokenName(makeDeviceKey(), 1'797'500'000'123);
    const QByteArray record = tlsClientHelloNaming(name);
    ASSERT_FALSE(record.isEmpty());
    EXPECT_EQ(clientHelloServerName(record), name);
    EXPECT_EQ(clientHelloServerName(tlsClientHello()), std::nullopt); // it names none
    EXPECT_EQ(clientHelloServerName(QByteArray("GET / HTTP/1.1\r\n\r\n")), std::nullopt);

    for (qsizetype cut = 0; cut < record.size(); ++cut) {
        const auto read = clientHelloServerName(record.left(cut));
        EXPECT_TRUE(!read || *read == name) << cut;
    }
    for (qsizetype at = 0; at < record.size(); ++at) {
        for (const char value : {'\x00', '\x7f', '\xff'}) {
            QByteArray changed = record;
            changed[at] = value;
            // Only whether it reads safely matters here; a changed length may still name it.
            const auto read = clientHelloServerName(changed);
            if (read) {
                EXPECT_LE(read->size(), record.size()) << at;
            }
        }
    }
}
