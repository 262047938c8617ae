// What the judges' link is in the middle of is kept by the restore snapshot
// and the saved project alike, through one codec: written only when it holds
// anything, read back whole, and absent (an older build's file) read as
// nothing. The snapshot also keeps the director's divisions and payments.

#include <gtest/gtest.h>

#include <functional>

#include "model/MeetDocument.h"
#include "model/MeetSnapshot.h"

#include "MeetTestData.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testdata;

namespace {

const char* const kLinkKeys[] = {"waitingFinalizes", "judgePlaces", "judgeClocks", "removedDevices"};

MeetLinkRecord sampleLink()
{
    MeetLinkRecord link;
    link.waitingFinalizes = {{QUuid::createUuid(), EventType::vault}, {QUuid::createUuid(), EventType::beam}};
    link.judgePlaces = {{u"vault"_s, {u"V1"_s, QString()}}, {u"beam"_s, {u"B1"_s, u"B2"_s}}};
    link.judgeClocks.note(u"V1"_s, 1000, 1003);
    link.removedDevices = {u"B3"_s, u"SP"_s};
    return link;
}

void expectSameLink(const MeetLinkRecord& a, const MeetLinkRecord& b)
{
    EXPECT_EQ(a.waitingFinalizes, b.waitingFinalizes);
    EXPECT_EQ(a.judgePlaces, b.judgePlaces);
    EXPECT_EQ(a.judgeClocks, b.judgeClocks);
    EXPECT_EQ(a.removedDevices, b.removedDevices);
}

// One file format: its encoding with the link given, and the link read back.
struct Format {
    const char* name;
    std::function<Json(const MeetLinkRecord&)> written;
    std::function<MeetLinkRecord(const Json&)> read;
};

const Format kFormats[] = {
    {"restore snapshot",
     [](const MeetLinkRecord& link) {
         MeetSnapshot snapshot = sampleSnapshot(2);
         static_cast<MeetLinkRecord&>(snapshot) = link;
         return toJson(snapshot);
     },
     [](const Json& j) -> MeetLinkRecord { return fromJson<MeetSnapshot>(j); }},
    {"saved project",
     [](const MeetLinkRecord& link) {
         MeetDocument document = sampleDocument(2);
         static_cast<MeetLinkRecord&>(document) = link;
         return toJson(document);
     },
     [](const Json& j) -> MeetLinkRecord { return fromJson<MeetDocument>(j); }},
};

} // namespace

TEST(MeetLinkRecordJson, BothFilesKeepTheLinkWholeWriteNothingWhenEmptyAndReadOlderFilesAsNothing)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        const MeetLinkRecord link = sampleLink();
        const Json full = format.written(link);
        for (const char* key : kLinkKeys)
            EXPECT_TRUE(full.contains(key)) << key;
        expectSameLink(format.read(full), link);

        // Nothing in the middle of: the file holds what an older build wrote.
        const Json empty = format.written(MeetLinkRecord{});
        for (const char* key : kLinkKeys)
            EXPECT_FALSE(empty.contains(key)) << key;

        // An older build's file, and one with the keys null, read as nothing.
        Json older = full;
        Json nulled = full;
        for (const char* key : kLinkKeys) {
            older.erase(key);
            nulled[key] = nullptr;
        }
        for (const Json& j : {older, nulled}) {
            const MeetLinkRecord read = format.read(j);
            EXPECT_TRUE(read.waitingFinalizes.isEmpty() && read.judgePlaces.isEmpty() && read.judgeClocks.isEmpty()
                        && read.removedDevices.isEmpty());
        }

        // A key of the wrong kind fails the whole file.
        Json bad = full;
        bad["removedDevices"] = "V1";
        EXPECT_THROW(format.read(bad), DecodeError);
    }
}

TEST(MeetLinkRecordJson, TheSnapshotKeepsTheDivisionsAlsoWhenThereAreNoneAndItsPayments)
{
    MeetSnapshot snapshot = sampleSnapshot(2);
    AgeDivision division;
    division.id = QUuid::createUuid();
    division.name = u"Level 5 Senior"_s;
    division.level = u"Level 5"_s;
    division.minAge = 11;
    division.isActive = false;
    PaymentRecord payment;
    payment.id = QUuid::createUuid();
    payment.athleteID = snapshot.athletes.first().id;
    payment.amount = 85;
    payment.paid = 40;
    snapshot.ageDivisions = QList<AgeDivision>{division};
    snapshot.payments = {payment};
    const MeetSnapshot back = fromJson<MeetSnapshot>(toJson(snapshot));
    EXPECT_EQ(back.ageDivisions, snapshot.ageDivisions);
    EXPECT_EQ(back.payments, snapshot.payments);

    // A meet without divisions says so; a file of an older build has none
    // to say (the host makes them again from the roster then).
    snapshot.ageDivisions = QList<AgeDivision>{};
    snapshot.payments.clear();
    const Json none = toJson(snapshot);
    EXPECT_TRUE(none.at("ageDivisions").is_array() && none.at("ageDivisions").empty());
    EXPECT_FALSE(none.contains("payments"));
    EXPECT_EQ(fromJson<MeetSnapshot>(none).ageDivisions, QList<AgeDivision>{});
    Json older = none;
    older.erase("ageDivisions");
    EXPECT_FALSE(fromJson<MeetSnapshot>(older).ageDivisions.has_value());
    EXPECT_TRUE(fromJson<MeetSnapshot>(older).payments.isEmpty());
}
