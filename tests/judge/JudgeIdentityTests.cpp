// The judge end's identity store keeps the key a host gives the device, in a
// file only the user reads, and the device brings it to that host again
// after a restart of either: the same tablet pairs, another one is refused.

#include <QFile>

#include <gtest/gtest.h>

#include "../link/LinkTestSupport.h"
#include "judge/JudgeIdentityManager.h"
#include "judge/JudgeSession.h"

using namespace corvexa;
using namespace corvexa::testing;
using namespace Qt::StringLiterals;

TEST(JudgeIdentity, TheKeyAHostGaveIsKeptAndBroughtBackAfterARestart)
{
    forgetDeviceKeys();
    QFile::remove(JudgeIdentityManager::storePath(u"tablet-1"_s));
    QString fingerprint;
    {
        HostMCManager host(loopbackHostOptions());
        fingerprint = host.certificateFingerprint();
        auto identity = std::make_shared<JudgeIdentityManager>(u"tablet-1"_s, QUuid::createUuid());
        JudgeLinkOptions options = loopbackJudgeOptions(u"T1"_s);
        options.keyring = identity;
        JudgeSession session(identity->judgeID(), options);
        session.mcManager().joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
        ASSERT_TRUE(waitUntil([&] { return session.mcManager().hostWasConnected(); }));
        EXPECT_FALSE(identity->keyFor(fingerprint).isEmpty());
    }
    // The file holds the key, for the user's eyes only.
    QFile file(JudgeIdentityManager::storePath(u"tablet-1"_s));
    ASSERT_TRUE(file.exists());
    EXPECT_EQ(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());

    // Both ends start again: the device's identity, read from its file,
    // pairs; a device without it is refused the code.
    HostMCManager host(loopbackHostOptions());
    ASSERT_EQ(host.certificateFingerprint(), fingerprint);
    auto identity = std::make_shared<JudgeIdentityManager>(u"tablet-1"_s, QUuid::createUuid());
    EXPECT_FALSE(identity->keyFor(fingerprint).isEmpty());
    JudgeLinkOptions options = loopbackJudgeOptions(u"T1"_s);
    options.keyring = identity;
    JudgeSession session(identity->judgeID(), options);
    session.mcManager().joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    ASSERT_TRUE(waitUntil([&] { return session.mcManager().hostWasConnected(); }));

    JudgeLinkOptions stranger = loopbackJudgeOptions(u"T1"_s);
    stranger.keyring = std::make_shared<JudgeIdentityManager>(u"tablet-2"_s, QUuid::createUuid());
    JudgeSession other(QUuid::createUuid(), stranger);
    other.mcManager().joinHost(QHostAddress(QHostAddress::LocalHost), host.port());
    ASSERT_TRUE(waitUntil([&] { return !other.mcManager().refusal().isEmpty(); }));
    EXPECT_TRUE(session.mcManager().connectedPeers().size() == 1);
    QFile::remove(JudgeIdentityManager::storePath(u"tablet-1"_s));
    QFile::remove(JudgeIdentityManager::storePath(u"tablet-2"_s));
}
