/*
 * Checks the dialog that lists sessions and hands the one clicked to a callback before it closes.
 * The order of the sessions passed in decides which row stands for which. Canceling closes the
 * dialog without running the callback.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "SessionsTestSupport.h"
#include "sessions/SessionPickerView.h"
#include "sessions/SessionRules.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

QList<QAbstractButton*> rows(QWidget* picker)
{
    return picker->findChildren<QAbstractButton*>(QStringLiteral("session-picker-row"));
}

} // namespace

TEST(SessionPickerView, ARowHandsOverThatVerySessionOnceThenCloses)
{
    MeetSession first = session(QStringLiteral("Session 1"), {}, SessionStatus::completed, Date(7.6e8));
    // Same name as the first but another id, so a choice made by name could hand over the wrong
    // session.
    MeetSession twin = session(QStringLiteral("Session 1"), {}, SessionStatus::planned);
    QList<QUuid> chosen;
    bool shownWhileChoosing = false;
    // The callback has to ask the picker about itself, but the picker is still being constructed
    // when the lambda is written. The pointer is captured by reference and set right afterwards,
    // before a click can run the callback.
    SessionPickerView* self = nullptr;
    SessionPickerView picker({first, twin}, [&](const MeetSession& s) {
        chosen.push_back(s.id);
        shownWhileChoosing = self->isVisible(); // the caller's action runs first
    });
    self = &picker;
    picker.open();
    EXPECT_EQ(picker.windowTitle(), QStringLiteral("Select Session"));
    const auto list = rows(&picker);
    ASSERT_EQ(list.size(), 2);
    // A start time gives a second line; none gives the name alone.
    EXPECT_EQ(list.at(0)->findChild<QLabel*>(QStringLiteral("session-time"))->text(), sessionDateText(Date(7.6e8)));
    EXPECT_EQ(list.at(1)->findChild<QLabel*>(QStringLiteral("session-time")), nullptr);

    QSignalSpy finished(&picker, &QDialog::finished);
    QTest::mouseClick(list.at(1), Qt::LeftButton);
    EXPECT_EQ(chosen, QList<QUuid>{twin.id});
    EXPECT_TRUE(shownWhileChoosing);
    EXPECT_FALSE(picker.isVisible());
    EXPECT_EQ(finished.count(), 1);
    picker.choose(0); // a closed picker chooses nothing more
    EXPECT_EQ(chosen.size(), 1);
}

TEST(SessionPickerView, CancelNeverSelects)
{
    // With no sessions the picker must still open and offer a working Cancel.
    for (int count : {0, 2}) {
        SCOPED_TRACE(count);
        QList<MeetSession> sessions;
        for (int i = 0; i < count; ++i)
            sessions.push_back(session(QStringLiteral("S%1").arg(i), {}));
        int selected = 0;
        SessionPickerView picker(sessions, [&](const MeetSession&) { ++selected; });
        picker.open();
        EXPECT_EQ(rows(&picker).size(), count);
        QTest::mouseClick(picker.findChild<QPushButton*>(QStringLiteral("cancel-button")), Qt::LeftButton);
        EXPECT_FALSE(picker.isVisible());
        EXPECT_EQ(picker.result(), QDialog::Rejected);
        EXPECT_EQ(selected, 0);
    }
}
