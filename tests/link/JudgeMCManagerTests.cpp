/*
 * Checks, through captured log lines and state getters, that a judge holds one host invitation
 * until that host is lost, and that DNS-SD without a daemon costs one log line per object.
 */
#include <gtest/gtest.h>

#include "LinkTestSupport.h"
#include "link/DnsSdAdvertiser.h"
#include "link/DnsSdBrowser.h"
#include "model/Log.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

TEST(JudgeMCManager, InvitesOnlyTheFirstHostAndIgnoresOthers)
{
    HostMCManager host(loopbackHostOptions());
    JudgeMCManager judge(loopbackJudgeOptions(QStringLiteral("M1")));
    const QHostAddress local(QHostAddress::LocalHost);
    LogCapture log;

    judge.inviteHostIfFound(Peer::make(QStringLiteral("JUDGE-X-y")), local, host.port());
    EXPECT_EQ(log.lines(), QStringList{u"⚠️ Ignoring non-host peer: JUDGE-X-y"_s});
    EXPECT_FALSE(judge.hasInvitedHost());

    log.clear();
    const Peer firstHost = Peer::make(QStringLiteral("HOST-one"));
    judge.inviteHostIfFound(firstHost, local, host.port());
    judge.inviteHostIfFound(Peer::make(QStringLiteral("HOST-two")), local, host.port());
    // With an invitation held, this peer draws no "Ignoring non-host peer" line, unlike JUDGE-X-y
    // above, so the held invitation has to be tested before the name.
    judge.inviteHostIfFound(Peer::make(QStringLiteral("JUDGE-Z-z")), local, host.port());
    EXPECT_EQ(log.lines(), QStringList{u"📱 JUDGE inviting host: HOST-one"_s});
    EXPECT_TRUE(judge.hasInvitedHost());

    // Losing a non-host peer is logged and changes nothing; losing a host frees the invitation.
    log.clear();
    judge.handleLostPeer(Peer::make(QStringLiteral("JUDGE-Z-z")));
    EXPECT_EQ(log.lines(), QStringList{u"⚠️ JUDGE lost host: JUDGE-Z-z"_s});
    EXPECT_TRUE(judge.hasInvitedHost());
    judge.handleLostPeer(firstHost);
    EXPECT_FALSE(judge.hasInvitedHost());
}

TEST(DnsSd, AMissingDaemonIsOneLogLineAndNoError)
{
    // Declared before both objects so that lines logged during their construction are captured
    // too.
    LogCapture log;
    DnsSdAdvertiser advertiser(QStringLiteral("HOST-test"), 40000);
    DnsSdBrowser browser;
    browser.start();
    // With a daemon running, the two missing-daemon lines counted below are not expected.
    if (advertiser.isAvailable())
        GTEST_SKIP() << "an Avahi daemon is running here";
    EXPECT_EQ(log.count(u"DNS-SD not available"_s), 2); // one for each
    EXPECT_FALSE(browser.isAvailable());
    // Stopping must also work on a browser that never became available.
    browser.stop();
}
