/*
 * Converts result lines to JSON and back, and supplies the text comparison and level clean-up that
 * results are grouped and ordered by. The comparison tries cheap answers first: identical strings,
 * then plain ASCII, and only then composed text walked code point by code point.
 */
#include "model/ResultRow.h"

#include <algorithm>

namespace corvexa {

Json JsonCodec<ResultRow>::encode(const ResultRow& v)
{
    return ObjectWriter()
        .add("sessionName", v.sessionName)
        .add("athleteID", v.athleteID)
        .add("athleteName", v.athleteName)
        .add("club", v.club)
        .add("division", v.division)
        .add("level", v.level)
        .add("event", v.event)
        .add("isAllAround", v.isAllAround)
        .add("finalScore", v.finalScore)
        .add("isScratched", v.isScratched ? std::optional<bool>(true) : std::nullopt)
        .take();
}

ResultRow JsonCodec<ResultRow>::decode(const Json& j, const std::string& path)
{
    ObjectReader r(j, path);
    ResultRow v;
    v.sessionName = r.required<QString>("sessionName");
    v.athleteID = r.required<QUuid>("athleteID");
    v.athleteName = r.required<QString>("athleteName");
    v.club = r.required<QString>("club");
    v.division = r.required<QString>("division");
    v.level = r.required<QString>("level");
    v.event = r.optional<EventType>("event");
    v.isAllAround = r.required<bool>("isAllAround");
    v.finalScore = r.required<double>("finalScore");
    // A line without the key reads as not scratched; encode passes a value only when the flag is
    // true.
    v.isScratched = r.optional<bool>("isScratched").value_or(false);
    return v;
}

int comparePlainText(const QString& a, const QString& b)
{
    if (a == b)
        return 0;
    // Plain ASCII (the usual division and level) is its own normal form, and
    // its code units are its code points: compared as it stands.
    const auto ascii = [](const QString& text) {
        return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    };
    if (ascii(a) && ascii(b)) {
        const int c = QStringView(a).compare(QStringView(b), Qt::CaseSensitive);
        // Reduced to -1, 0 or 1, the same values the slower path returns.
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    // Composing makes an accented letter equal to its base letter plus combining accent, so
    // strings that differ in code units can still compare as 0.
    const QString na = a.normalized(QString::NormalizationForm_C);
    const QString nb = b.normalized(QString::NormalizationForm_C);
    // Code point order, not UTF-16 unit order: a supplementary character
    // (a surrogate pair) sorts after U+E000..U+FFFF.
    auto ia = na.cbegin();
    auto ib = nb.cbegin();
    const auto ea = na.cend();
    const auto eb = nb.cend();
    // Reads one code point and moves the iterator past it, by one unit or by two for a surrogate
    // pair. A surrogate without its partner is returned as its own value.
    auto next = [](QString::const_iterator& it, QString::const_iterator end) -> char32_t {
        const char16_t unit = it->unicode();
        ++it;
        if (QChar::isHighSurrogate(unit) && it != end && it->isLowSurrogate()) {
            // U+1F600 starts with unit D83D, which is below FF5E, yet as a whole code point it
            // sorts after U+FF5E.
            const char32_t code = QChar::surrogateToUcs4(unit, it->unicode());
            ++it;
            return code;
        }
        return unit;
    };
    while (ia != ea && ib != eb) {
        const char32_t ca = next(ia, ea);
        const char32_t cb = next(ib, eb);
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    if (ia == ea && ib == eb)
        return 0;
    // One text is the beginning of the other, and the shorter sorts first: "É" before "É1".
    return ia == ea ? -1 : 1;
}

QString resultLevel(const QString& level)
{
    QString out = level;
    // Removal comes before trimming because it can expose blanks: "Level  7" with two spaces
    // leaves " 7", which is then cut to "7".
    out.remove(QStringLiteral("Level "), Qt::CaseInsensitive);
    qsizetype start = 0;
    qsizetype end = out.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (start < end && blank(out.at(start)))
        ++start;
    // Stopping at start makes an all-blank level come out empty.
    while (end > start && blank(out.at(end - 1)))
        --end;
    return out.mid(start, end - start);
}

} // namespace corvexa
