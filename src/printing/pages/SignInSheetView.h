#pragma once
// One page of a sign-in sheet for athletes, coaches or judges: the header
// (name line, sheet title, optional session line, optional federation badge,
// date) and a ruled table of one row per person, filled up with blank rows.
//
// The page never splits itself: the page assembly hands it at most
// rowsPerPage() people, so every row lies on the page.

#include <QList>
#include <QString>

#include <optional>

#include "model/Athlete.h"
#include "model/Clock.h"
#include "model/Coach.h"
#include "model/Judge.h"
#include "model/MeetEnums.h"
#include "ui/PrintPreviewState.h"
#include "printing/pages/PrintedPage.h"

namespace corvexa::pages {

struct SignInFields {
    QList<Athlete> athletes; // the rows in athletes mode; the session line's category in every mode
    QList<Judge> judges;
    QList<Coach> coaches;
    QString meetName; // printed upper-cased at the top
    std::optional<FederationType> federation;
    bool isPrinting = false;
    SignInMode mode = SignInMode::athletes;
    Date meetDate = 0;
    std::optional<QString> sessionName;
    qreal colBib = 50;
    qreal colName = 180;
    qreal colClub = 160;
    qreal colLvl = 50;
    qreal colCoach = 130;
    qreal colCheck = 80;
    qreal colSign = 150;
};

class SignInSheetView : public PrintedPage {
    Q_OBJECT

public:
    static constexpr qreal kPageWidth = 850;
    static constexpr qreal kPageHeight = 1100;
    static constexpr qreal kPadding = 30;
    static constexpr qreal kColumnHeaderHeight = 28;
    static constexpr qreal kRowHeight = 35;
    static constexpr int kMinimumRows = 24;

    explicit SignInSheetView(SignInFields fields, QWidget* parent = nullptr);

    const SignInFields& fields() const { return fields_; }

    // `athletes` without repeated ids, first occurrence kept.
    QList<Athlete> uniqueAthletes() const;
    // The one age category all athletes that have one share; none when no
    // athlete has one or two differ.
    std::optional<QString> commonAgeCategory() const;
    // The session line: the session name, with " – " and the common age
    // category when there is one; none without a session name.
    std::optional<QString> sessionLine() const;
    // The people listed in the table and the rows it draws (filled rows,
    // then blank rows up to the minimum).
    int filledRowCount() const;
    int tableRowCount() const;

    // The height of the header block, 20 points of space below it included.
    static qreal headerHeight(bool withSessionLine);
    // How many rows fit on an 850 × 1100 page under the tallest header.
    static int rowsPerPage();
    // The page height the content needs.
    qreal contentHeight() const;

    // The table's cell texts, one list per row (placeholders applied).
    QList<QStringList> rowTexts() const;
    QStringList columnTitles() const;
    QList<qreal> columnWidths() const;

protected:
    void paintContent(QPainter& painter) const override;

private:
    void paintHeader(QPainter& painter) const;
    void paintTable(QPainter& painter, qreal top) const;
    void paintCell(QPainter& painter, const QRectF& box, const QString& text, QFont::Weight weight) const;

    SignInFields fields_;
};

// "Date: " and the date in the locale's long style without the weekday.
QString signInDateLine(Date date);

} // namespace corvexa::pages
