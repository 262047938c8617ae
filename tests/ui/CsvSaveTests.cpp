/*
 * Saves CSV text through the scripted save panel into a real temporary folder and checks the bytes
 * on disk, the recorded panel request, the log and the host's notice. Each test queues the panel's
 * answer first, because the panel takes it from the queue while saveCSVWithPanel runs. Results are
 * read straight after the call without running the event loop, so the save must be finished, or
 * its failure reported, when the call returns.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../support/GuiTestContext.h"
#include "ui/CsvSave.h"

using namespace corvexa;
using namespace corvexa::testing;

namespace {

// A file that cannot be opened reads as "<missing>", so the empty case fails when no file was made
// instead of matching an empty array.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

class CsvSaveTest : public GuiTest {
protected:
    QTemporaryDir folder_;
};

} // namespace

TEST_F(CsvSaveTest, WritesTheTextUnchangedWhereTheDirectorChose)
{
    struct Case {
        const char* name;
        QString content;
    };
    const QList<Case> cases{
        {"plain", QStringLiteral("first,last\nAna,Lee\n")},
        {"accents and a byte-order mark", QStringLiteral("\uFEFFfirst,last\nZoë,Müller\n")},
        {"empty", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own file name, so a file left by an earlier case cannot satisfy a
        // later one.
        const QString path = folder_.filePath(QString::fromUtf8(c.name) + QStringLiteral(".csv"));
        dialogs().answerSaveFile(path);
        saveCSVWithPanel(dialogs(), host(), nullptr, QStringLiteral("corvexa-athletes-2025-03-05.csv"), c.content);
        EXPECT_EQ(readFile(path), c.content.toUtf8());
        // The requests pile up over the cases of the loop; the last one belongs to this case.
        const auto request = dialogs().requests().last();
        EXPECT_EQ(request.suggestedName, QStringLiteral("corvexa-athletes-2025-03-05.csv"));
        ASSERT_EQ(request.nameFilters.size(), 1);
        EXPECT_TRUE(request.nameFilters.first().contains(QStringLiteral("*.csv")));
    }
}

TEST_F(CsvSaveTest, ReplacesAnExistingFileWhole)
{
    const QString path = folder_.filePath(QStringLiteral("out.csv"));
    {
        // The old content is longer than the new: writing 4 bytes over 4096 without truncating
        // would leave 4092 of the x's behind. The block closes the file before the save begins.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    dialogs().answerSaveFile(path);
    saveCSVWithPanel(dialogs(), host(), nullptr, QStringLiteral("out.csv"), QStringLiteral("a,b\n"));
    EXPECT_EQ(readFile(path), QByteArray("a,b\n"));
}

TEST_F(CsvSaveTest, CancelWritesAndReportsNothing)
{
    LogCapture log;
    dialogs().answerSaveFile(std::nullopt);
    saveCSVWithPanel(dialogs(), host(), nullptr, QStringLiteral("x.csv"), QStringLiteral("a\n"));
    EXPECT_TRUE(QDir(folder_.path()).isEmpty());
    EXPECT_EQ(log.count(QStringLiteral("CSV export failed")), 0);
    EXPECT_FALSE(host().systemNotice().has_value());
}

TEST_F(CsvSaveTest, AFailedWriteIsLoggedAndShownToTheDirector)
{
    // A folder that is a plain file cannot be written into, whoever runs the test.
    const QString notAFolder = folder_.filePath(QStringLiteral("plain-file"));
    {
        QFile f(notAFolder);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    LogCapture log;
    dialogs().answerSaveFile(notAFolder + QStringLiteral("/x.csv"));
    saveCSVWithPanel(dialogs(), host(), nullptr, QStringLiteral("x.csv"), QStringLiteral("a\n"));
    EXPECT_EQ(log.count(QStringLiteral("❌ CSV export failed: ")), 1);
    // Stops the test when there is no notice, as the next line reads through the optional.
    ASSERT_TRUE(host().systemNotice().has_value());
    EXPECT_TRUE(host().systemNotice()->message.startsWith(QStringLiteral("Export failed: ")));
}
