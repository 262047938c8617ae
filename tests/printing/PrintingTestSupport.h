#pragma once
// Athletes, coaches and judges for the printing tests, and readers of the
// PDFs the print route writes.

#include <QDir>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

#include "../support/ScriptedDialogs.h"
#include "../support/TestSupport.h"
#include "model/Athlete.h"
#include "model/Coach.h"
#include "model/Judge.h"

namespace corvexa::testing {

// "Ath007 Lane007": fixed-width numbers, so no name is part of another.
inline QString numbered(const char16_t* stem, int n)
{
    return QString::fromUtf16(stem) + QStringLiteral("%1").arg(n, 3, 10, QLatin1Char('0'));
}

inline QList<Athlete> numberedAthletes(int count)
{
    QList<Athlete> out;
    for (int i = 1; i <= count; ++i) {
        Athlete a;
        a.id = QUuid::createUuid();
        a.firstName = numbered(u"Ath", i);
        a.lastName = numbered(u"Lane", i);
        a.club = QStringLiteral("Northside");
        a.level = QStringLiteral("Level 4");
        a.bibNumber = 100 + i;
        out.push_back(a);
    }
    return out;
}

inline QList<Coach> numberedCoaches(int count)
{
    QList<Coach> out;
    for (int i = 1; i <= count; ++i)
        out.push_back(Coach{QUuid::createUuid(), numbered(u"Coach", i), numbered(u"Kerr", i),
                            QStringLiteral("Eastside"), std::nullopt, CoachRole::coach});
    return out;
}

inline QList<Judge> numberedJudges(int count)
{
    QList<Judge> out;
    for (int i = 1; i <= count; ++i) {
        Judge j;
        j.id = QUuid::createUuid();
        j.name = numbered(u"Judge", i);
        j.apparatus = EventType::beam;
        out.push_back(j);
    }
    return out;
}

// A printed PDF, read back.
class PrintedPdf {
public:
    explicit PrintedPdf(const QString& path) { loaded_ = document_.load(path) == QPdfDocument::Error::None; }
    bool loaded() const { return loaded_; }
    int pageCount() const { return document_.pageCount(); }
    QSizeF pageSize(int page) const { return document_.pagePointSize(page); }
    QString text(int page) { return document_.getAllText(page).text(); }
    QString allText()
    {
        QString all;
        for (int p = 0; p < pageCount(); ++p)
            all += text(p) + u'\n';
        return all;
    }
    // The bounding box of every text on the page, in points from its top-left.
    QRectF textBounds(int page) { return document_.getAllText(page).boundingRectangle(); }
    // Where `needle` is drawn on the page; empty when it is not there.
    QRectF boundsOf(int page, const QString& needle)
    {
        const qsizetype at = text(page).indexOf(needle);
        if (at < 0)
            return {};
        return document_.getSelectionAtIndex(page, int(at), int(needle.size())).boundingRectangle();
    }

private:
    QPdfDocument document_;
    bool loaded_ = false;
};

// Points the temporary folder at a fresh folder of the test's own, so that
// what a job leaves behind can be counted, and puts it back afterwards.
class PrintRouteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        savedTmp_ = qgetenv("TMPDIR");
        tmp_ = std::make_unique<QTemporaryDir>(corvexaTestRoot() + QStringLiteral("/tmp-XXXXXX"));
        ASSERT_TRUE(tmp_->isValid());
        qputenv("TMPDIR", tmp_->path().toUtf8());
        out_ = std::make_unique<QTemporaryDir>(corvexaTestRoot() + QStringLiteral("/out-XXXXXX"));
        ASSERT_TRUE(out_->isValid());
    }
    void TearDown() override
    {
        if (savedTmp_.isEmpty())
            qunsetenv("TMPDIR");
        else
            qputenv("TMPDIR", savedTmp_);
    }

    QString temporaryFolder() const { return tmp_->path(); }
    QString outputPath(const QString& name) const { return out_->filePath(name); }
    QStringList leftoverPdfs() const
    {
        return QDir(tmp_->path()).entryList({QStringLiteral("corvexa-*.pdf")}, QDir::Files | QDir::Hidden);
    }

    ScriptedDialogs dialogs;

private:
    QByteArray savedTmp_;
    std::unique_ptr<QTemporaryDir> tmp_;
    std::unique_ptr<QTemporaryDir> out_;
};

} // namespace corvexa::testing
