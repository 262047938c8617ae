/*
 * Checks that PacketFramer cuts a byte stream back into the packets frame() wrote, and that a
 * length over maxPacketSize ends the stream for good. Bytes go in through append(), then next() is
 * called until it yields nothing. That means either that more bytes are needed or that the stream
 * is broken, which isBroken() tells apart.
 */
#include <gtest/gtest.h>

#include <QList>

#include "link/PacketFramer.h"

using namespace corvexa;

TEST(PacketFramer, SplitsAStreamIntoPacketsWhateverTheChunking)
{
    const QList<QByteArray> packets{"{\"a\":1}", QByteArray(), QByteArray(70000, 'x'), "last"};
    QByteArray stream;
    for (const auto& p : packets)
        stream += PacketFramer::frame(p);
    // Chunks of 1 and 3 split even the four-byte length; the whole stream at once makes a single
    // append yield four packets.
    for (const qsizetype chunk : {qsizetype(1), qsizetype(3), qsizetype(4096), stream.size()}) {
        PacketFramer framer;
        QList<QByteArray> out;
        for (qsizetype i = 0; i < stream.size(); i += chunk) {
            framer.append(stream.mid(i, chunk));
            while (auto p = framer.next())
                out.push_back(*p);
        }
        EXPECT_EQ(out, packets) << "chunk " << chunk;
        EXPECT_FALSE(framer.isBroken());
    }
}

TEST(PacketFramer, ALengthOverTheLimitBreaksTheStream)
{
    PacketFramer framer;
    QByteArray header(4, '\0');
    const quint32 tooLong = PacketFramer::maxPacketSize + 1;
    header[0] = char(tooLong >> 24);
    header[1] = char(tooLong >> 16);
    header[2] = char(tooLong >> 8);
    header[3] = char(tooLong);
    framer.append(PacketFramer::frame("ok") + header + "rest" + PacketFramer::frame("after"));
    ASSERT_EQ(framer.next(), QByteArray("ok"));
    EXPECT_FALSE(framer.next());
    EXPECT_TRUE(framer.isBroken());
    EXPECT_EQ(framer.offendingLength(), tooLong);
    // Good bytes appended later do not revive a broken framer.
    framer.append(PacketFramer::frame("more"));
    EXPECT_FALSE(framer.next());

    // Exactly at the limit is still a packet (announced, waiting for its bytes).
    PacketFramer atLimit;
    const quint32 limit = PacketFramer::maxPacketSize;
    QByteArray h(4, '\0');
    h[0] = char(limit >> 24);
    h[1] = char(limit >> 16);
    h[2] = char(limit >> 8);
    h[3] = char(limit);
    atLimit.append(h);
    EXPECT_FALSE(atLimit.next());
    EXPECT_FALSE(atLimit.isBroken());
}
