/*
 * Measures and paints one sign-in page for the people its fields list. The constructor sets the
 * page height from contentHeight(), which adds up the header, the column bar and the rows;
 * painting then walks down the page by the same heights, so measuring and drawing have to be
 * changed together. The mode selects the titles, widths, cell texts and row count in separate
 * switches, and these must agree on the number and order of columns. Nothing is cached: each paint
 * derives the texts from the fields again.
 */
#include "printing/pages/SignInSheetView.h"

#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

#include "model/Texts.h"
#include "printing/pages/PageDrawing.h"

namespace corvexa::pages {

namespace {

constexpr qreal kTitleSpacing = 4;
constexpr qreal kHeaderSpacing = 6;
constexpr qreal kHeaderBottom = 20;
constexpr qreal kCellInset = 6;

QFont nameLineFont() { return pageFont(20, QFont::Black); }
QFont sheetTitleFont() { return pageFont(14, QFont::DemiBold); }
QFont sessionFont() { return pageFont(12, QFont::Medium); }
QFont badgeFont() { return pageFont(12, QFont::Bold); }
QFont dateFont() { return pageFont(11, QFont::Medium); }

qreal titleStackHeight(bool withSessionLine)
{
    // Must add up to the same steps paintHeader() takes down the page, or the date line would
    // overlap the titles or drift away from them.
    qreal height = lineHeight(nameLineFont()) + kTitleSpacing + lineHeight(sheetTitleFont());
    if (withSessionLine)
        height += kTitleSpacing + lineHeight(sessionFont());
    return height;
}

QSizeF badgeSize(const QString& text)
{
    // Leaves 10 units on either side of the centred text and 5 above and below it.
    return QSizeF(textWidth(badgeFont(), text) + 20, lineHeight(badgeFont()) + 10);
}

QString judgeEventText(const Judge& judge)
{
    // Only the apparatus is upper-cased; the head judge suffix is added afterwards and keeps its
    // own case.
    QString text = localizedText(displayName(judge.apparatus)).toUpper();
    if (judge.isHeadJudge)
        text += QStringLiteral(" • ") + localizedText(QStringLiteral("Head Judge"));
    return text;
}

} // namespace

QString signInDateLine(Date date)
{
    const QLocale locale;
    // The pattern below takes out exactly four d's with a following comma or full stop and spaces,
    // so the day number, a single "d", stays: "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy".
    QString format = locale.dateFormat(QLocale::LongFormat);
    // The long style without the weekday: "March 14, 2026".
    format.remove(QRegularExpression(QStringLiteral("d{4}[,.]?\\s*")));
    // Trimming removes the space left behind where a locale puts the weekday last. The day shown
    // is the one in the local time zone.
    const QString shown = locale.toString(dateTimeFromDate(date).toLocalTime().date(), format.trimmed());
    // QString::arg() doesn't know "%@", so the marker is replaced as plain text, wherever the
    // translation puts it.
    return localizedText(QStringLiteral("Date: %@")).replace(QStringLiteral("%@"), shown);
}

SignInSheetView::SignInSheetView(SignInFields fields, QWidget* parent)
    : PrintedPage(QSizeF(kPageWidth, kPageHeight), parent)
    , fields_(std::move(fields))
{
    // Runs in the body because contentHeight() reads fields_, which isn't set yet when the base
    // class is constructed. The page is 1100 high, or taller when the rows need more.
    setPageSize(QSizeF(kPageWidth, std::max(kPageHeight, contentHeight())));
}

QList<Athlete> SignInSheetView::uniqueAthletes() const
{
    QList<Athlete> out;
    QSet<QUuid> seen;
    // The set only answers whether an id was seen; the list keeps the original order.
    for (const Athlete& athlete : fields_.athletes) {
        if (seen.contains(athlete.id))
            continue;
        seen.insert(athlete.id);
        out.push_back(athlete);
    }
    return out;
}

std::optional<QString> SignInSheetView::commonAgeCategory() const
{
    std::optional<QString> found;
    // Athletes without a category are passed over, so "Junior", none, "Junior" gives "Junior",
    // while "Junior", "Senior" stops at the second and gives none.
    for (const Athlete& athlete : fields_.athletes) {
        if (!athlete.ageCategory)
            continue;
        if (found && *found != *athlete.ageCategory)
            return std::nullopt;
        found = athlete.ageCategory;
    }
    return found;
}

std::optional<QString> SignInSheetView::sessionLine() const
{
    // A name that is set but empty still counts and gives a line. The two-argument arg() below
    // fills both places in one pass, so a "%2" inside a session name is left as it is.
    if (!fields_.sessionName)
        return std::nullopt;
    if (const auto category = commonAgeCategory())
        return localizedText(QStringLiteral("%1 – %2")).arg(*fields_.sessionName, *category);
    return *fields_.sessionName;
}

int SignInSheetView::filledRowCount() const
{
    switch (fields_.mode) {
    // Counts without repeated ids, as rowTexts() lists them; otherwise paintTable() would take
    // blank rows for filled ones.
    case SignInMode::athletes: return int(uniqueAthletes().size());
    case SignInMode::coaches: return int(fields_.coaches.size());
    case SignInMode::judges: return int(fields_.judges.size());
    }
    return 0;
}

// Filled rows are never cut: 30 judges give 30 rows, and the page grows if it must, while 5 judges
// are topped up with blank rows.
int SignInSheetView::tableRowCount() const
{
    // Blank rows fill the table up to 24, or up to what fits on a page if
    // that is ever less, so blank rows never run off the page.
    return std::max(filledRowCount(), std::min(kMinimumRows, rowsPerPage()));
}

qreal SignInSheetView::headerHeight(bool withSessionLine)
{
    // The badge's height depends only on its font, so any sample text will do. It counts even when
    // there is no federation.
    const qreal top = std::max(titleStackHeight(withSessionLine), badgeSize(QStringLiteral("USAG")).height());
    return top + kHeaderSpacing + lineHeight(dateFont()) + kHeaderBottom;
}

int SignInSheetView::rowsPerPage()
{
    // Always reckons with a session line, so the result holds for pages without one too. From
    // 1100, 60 go to padding and 28 to the column bar; a header 110 high, say, would leave 902,
    // which is 25 whole rows of 35.
    const qreal available = kPageHeight - 2 * kPadding - headerHeight(true) - kColumnHeaderHeight;
    return std::max(1, int(std::floor(available / kRowHeight)));
}

qreal SignInSheetView::contentHeight() const
{
    return kPadding + headerHeight(sessionLine().has_value()) + kColumnHeaderHeight + tableRowCount() * kRowHeight
        + kPadding;
}

QStringList SignInSheetView::columnTitles() const
{
    // The keys stand in the order of columnWidths() and of the cells in rowTexts(). They are
    // translated together at the end.
    QStringList keys;
    switch (fields_.mode) {
    case SignInMode::athletes:
        keys = {QStringLiteral("Bib"), QStringLiteral("Athlete Name"), QStringLiteral("Club"), QStringLiteral("Lvl"),
                QStringLiteral("Coach"), QStringLiteral("Check"), QStringLiteral("Signature")};
        break;
    case SignInMode::coaches:
        keys = {QStringLiteral("Coach Name"), QStringLiteral("Club"), QStringLiteral("Check-In"),
                QStringLiteral("Signature")};
        break;
    case SignInMode::judges:
        keys = {QStringLiteral("Judge Name"), QStringLiteral("Level"), QStringLiteral("Event"),
                QStringLiteral("Check-In"), QStringLiteral("Signature")};
        break;
    }
    QStringList titles;
    for (const QString& key : keys)
        titles.push_back(localizedText(key));
    return titles;
}

QList<qreal> SignInSheetView::columnWidths() const
{
    switch (fields_.mode) {
    case SignInMode::athletes:
        return {fields_.colBib, fields_.colName, fields_.colClub, fields_.colLvl, fields_.colCoach, fields_.colCheck,
                fields_.colSign};
    // These widths and those for judges each add up to 790, the page width less the padding on
    // both sides. Changing one column means adjusting another.
    case SignInMode::coaches: return {250, 200, 100, 240};
    case SignInMode::judges: return {220, 100, 120, 100, 250};
    }
    return {};
}

QList<QStringList> SignInSheetView::rowTexts() const
{
    QList<QStringList> rows;
    switch (fields_.mode) {
    case SignInMode::athletes:
        for (const Athlete& a : uniqueAthletes())
            rows.push_back({a.bibNumber ? QString::number(*a.bibNumber) : QString(), a.firstName + u' ' + a.lastName,
                            a.club, a.level, QString(), QString(), QString()});
        break;
    case SignInMode::coaches:
        for (const Coach& c : fields_.coaches)
            rows.push_back({c.firstName + u' ' + c.lastName, c.club.value_or(QString()), QString(), QString()});
        break;
    case SignInMode::judges:
        for (const Judge& j : fields_.judges)
            rows.push_back({j.name, j.certification.value_or(QString()), judgeEventText(j), QString(), QString()});
        break;
    }
    // Blank rows get as many cells as there are widths, because paintTable() looks up a cell for
    // every width.
    const qsizetype columns = columnWidths().size();
    while (rows.size() < tableRowCount())
        rows.push_back(QStringList(columns, QString()));
    // Runs after the blank rows are added, so their cells get the placeholder treatment as well.
    for (QStringList& row : rows)
        for (QString& cell : row)
            cell = placeholderCellText(cell);
    return rows;
}

void SignInSheetView::paintContent(QPainter& painter) const
{
    paintHeader(painter);
    // The table starts at the same header height that contentHeight() counts, which keeps the
    // bottom padding intact.
    paintTable(painter, kPadding + headerHeight(sessionLine().has_value()));
}

void SignInSheetView::paintHeader(QPainter& painter) const
{
    const qreal left = kPadding;
    const qreal width = kPageWidth - 2 * kPadding;
    qreal y = kPadding;

    // An empty text stands for "no badge" in the rest of this method.
    QString badge;
    QSizeF badgeBox;
    if (fields_.federation) {
        badge = rawValue(*fields_.federation);
        badgeBox = badgeSize(badge);
    }
    // Narrows the title lines so that they end 8 units before the badge. A badge text 40 wide
    // makes a box of 60 and leaves 790 - 68 = 722.
    const qreal titleWidth = width - (badge.isEmpty() ? 0 : badgeBox.width() + 8);

    drawLine(painter, QRectF(left, y, titleWidth, lineHeight(nameLineFont())), fields_.meetName.toUpper(),
             nameLineFont(), ink());
    y += lineHeight(nameLineFont()) + kTitleSpacing;
    const QString sheetTitle = localizedText(QStringLiteral("%1 %2"))
                                   .arg(title(fields_.mode), localizedText(QStringLiteral("Sign-In Sheet")));
    drawLine(painter, QRectF(left, y, titleWidth, lineHeight(sheetTitleFont())), sheetTitle, sheetTitleFont(), ink());
    y += lineHeight(sheetTitleFont());
    const auto session = sessionLine();
    if (session) {
        y += kTitleSpacing;
        drawLine(painter, QRectF(left, y, titleWidth, lineHeight(sessionFont())), *session, sessionFont(), ink());
        y += lineHeight(sessionFont());
    }

    if (!badge.isEmpty()) {
        const QRectF box(left + width - badgeBox.width(), kPadding, badgeBox.width(), badgeBox.height());
        drawLine(painter, box, badge, badgeFont(), ink(), Qt::AlignCenter);
        ruleBorder(painter, box, 1);
    }

    // The date goes below the taller of the titles and the badge. Without a federation badgeBox is
    // a default QSizeF, whose height is -1, so the titles decide.
    const qreal dateTop = kPadding + std::max(titleStackHeight(session.has_value()), badgeBox.height()) + kHeaderSpacing;
    drawLine(painter, QRectF(left, dateTop, width, lineHeight(dateFont())), signInDateLine(fields_.meetDate),
             dateFont(), fields_.isPrinting ? ink() : secondaryInk());
}

void SignInSheetView::paintTable(QPainter& painter, qreal top) const
{
    const QList<qreal> widths = columnWidths();
    qreal tableWidth = 0;
    for (qreal w : widths)
        tableWidth += w;
    const qreal left = kPadding;

    // Column header bar.
    painter.fillRect(QRectF(left, top, tableWidth, kColumnHeaderHeight),
                     fields_.isPrinting ? QColor(Qt::white) : QColor(0, 0, 0, 26));
    const QStringList titles = columnTitles();
    qreal x = left;
    for (qsizetype c = 0; c < widths.size(); ++c) {
        paintCell(painter, QRectF(x, top, widths.at(c), kColumnHeaderHeight), titles.at(c), QFont::Bold);
        x += widths.at(c);
    }

    // Rows: the name column is semibold in filled rows.
    const QList<QStringList> rows = rowTexts();
    const int filled = filledRowCount();
    // Athletes have the bib number in column 0, which moves the name to column 1.
    const int nameColumn = fields_.mode == SignInMode::athletes ? 1 : 0;
    qreal y = top + kColumnHeaderHeight;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        x = left;
        for (qsizetype c = 0; c < widths.size(); ++c) {
            // Blank rows follow the filled ones, so comparing the index with the filled count
            // tells them apart.
            const bool name = r < filled && c == nameColumn;
            paintCell(painter, QRectF(x, y, widths.at(c), kRowHeight), rows.at(r).at(c),
                      name ? QFont::DemiBold : QFont::Normal);
            x += widths.at(c);
        }
        y += kRowHeight;
    }

    // By now y is the bottom of the last row; 24 rows make the frame 28 + 24 × 35 = 868 high. It
    // is drawn last because the cells fill their boxes and could paint over it.
    ruleBorder(painter, QRectF(left, top, tableWidth, y - top), 1);
}

void SignInSheetView::paintCell(QPainter& painter, const QRectF& box, const QString& text, QFont::Weight weight) const
{
    painter.fillRect(box, Qt::white);
    // The inset keeps text off the column edges. Text too long for its cell is first made smaller
    // and only then shortened, so it doesn't run into the next column.
    drawLine(painter, box.adjusted(kCellInset, 0, -kCellInset, 0), text, pageFont(10, weight), ink(),
             Qt::AlignLeft | Qt::AlignVCenter, Fit::shrinkThenElide);
    // On screen the cells have no rules of their own, and only the frame around the table shows.
    if (fields_.isPrinting)
        ruleBorder(painter, box, 1);
}

} // namespace corvexa::pages
