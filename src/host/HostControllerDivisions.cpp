// Age divisions and the athletes' age categories: built-in templates, the
// automatic Junior and Senior divisions of a level nobody set up, the
// category of each athlete, and the divisions that have grown too large.
//
// Which division an athlete belongs to is AgeDivisionPlacement's rule, and
// every change of the divisions or the roster sets the categories by it: a
// template applied, a division added or switched on or off, an import, an
// athlete added or saved. The divisions the director made are never
// replaced: an import adds divisions only for a level that none covers, and
// a project opened again keeps its divisions and every athlete's category as
// they were saved (loadDocument).

#include "host/HostController.h"

#include <QTimer>

#include <QStringList>

#include "model/AgeDivisionPlacement.h"
#include "model/Log.h"

namespace corvexa {

namespace {

QStringList distinctLevels(const QList<Athlete>& athletes)
{
    QStringList levels;
    for (const Athlete& athlete : athletes)
        if (!levels.contains(athlete.level))
            levels.push_back(athlete.level);
    return levels;
}
// Adds the template's divisions that the list does not hold yet.
void addTemplateDivisions(QList<AgeDivision>& divisions, AgeDivisionTemplate divisionTemplate)
{
    const QString level = rawValue(divisionTemplate);
    for (const DivisionDef& def : corvexa::divisions(divisionTemplate)) {
        const bool present = std::any_of(divisions.cbegin(), divisions.cend(), [&](const AgeDivision& d) {
            return d.name == def.name && d.level == level;
        });
        if (present)
            continue;
        AgeDivision division;
        division.id = QUuid::createUuid();
        division.name = def.name;
        division.level = level;
        division.minAge = def.minAge;
        division.maxAge = def.maxAge;
        division.isActive = true;
        divisions.push_back(division);
    }
}

void logActiveDivisions(const QList<AgeDivision>& divisions)
{
    QStringList names;
    for (const AgeDivision& division : divisions)
        names.push_back(division.name);
    logItems(QStringLiteral("📊 Active age divisions:"), QStringLiteral("[") + names.join(QStringLiteral(", ")) + QStringLiteral("]"));
}

} // namespace

void HostController::applyDivisionTemplate(AgeDivisionTemplate divisionTemplate)
{
    addTemplateDivisions(ageDivisions_, divisionTemplate);
    Q_EMIT ageDivisionsChanged();
    recomputeAgeCategories();
    logActiveDivisions(ageDivisions_);
}

void HostController::recomputeAgeCategories()
{
    const AgeDivisionPlacement placement(ageDivisions_);
    // Only an athlete whose category changes is written: the roster is
    // shared with the views, and a write copies the whole of it.
    const QList<Athlete>& athletes = std::as_const(roster_).athletes();
    for (qsizetype i = 0; i < athletes.size(); ++i)
        if (std::optional<QString> category = placement.categoryOf(athletes.at(i)); category != athletes.at(i).ageCategory)
            roster_.athletes()[i].ageCategory = std::move(category);
    Q_EMIT athletesChanged();
    logAgeCategoryMismatches();
}

void HostController::recomputeAgeCategory(const QUuid& athleteID)
{
    const auto it = std::find_if(roster_.athletes().begin(), roster_.athletes().end(), [&](const Athlete& a) { return a.id == athleteID; });
    if (it == roster_.athletes().end())
        return;
    it->ageCategory = ageCategory(*it);
    Q_EMIT athletesChanged();
}

QList<AgeDivisionSplitSuggestion> HostController::divisionSplitSuggestions(int threshold) const
{
    QList<AgeDivisionSplitSuggestion> suggestions;
    for (const AgeDivision& division : ageDivisions_)
        if (division.isActive)
            if (std::optional<AgeDivisionSplitSuggestion> s = splitSuggestion(division, threshold))
                suggestions.push_back(*s);
    return suggestions;
}

void HostController::setAgeDivisionActive(const QUuid& divisionID, bool isActive)
{
    for (AgeDivision& division : ageDivisions_) {
        if (division.id == divisionID) {
            division.isActive = isActive;
            Q_EMIT ageDivisionsChanged();
            // A division switched off takes nobody; one switched on takes
            // back those it holds.
            recomputeAgeCategories();
            return;
        }
    }
}

QString HostController::ageCategory(const Athlete& athlete) const
{
    return AgeDivisionPlacement(ageDivisions_).categoryOf(athlete);
}

void HostController::autoApplyTemplates()
{
    // Each template's divisions come in; the categories follow once, from
    // all of them (a pass after each template would be overwritten by the next).
    const QStringList levels = distinctLevels(roster_.athletes());
    bool applied = false;
    for (const QString& level : levels)
        for (AgeDivisionTemplate t : allAgeDivisionTemplates())
            if (rawValue(t) == level) {
                addTemplateDivisions(ageDivisions_, t);
                logActiveDivisions(ageDivisions_);
                applied = true;
                break;
            }
    if (applied) {
        Q_EMIT ageDivisionsChanged();
        recomputeAgeCategories();
    }
    logItems(QStringLiteral("📊 Templates auto-applied:"), QStringLiteral("[") + levels.join(QStringLiteral(", ")) + QStringLiteral("]"));
}

void HostController::makeAutoDivisions()
{
    // Only a level that no division covers, switched on or off, gets the
    // pair: a level the director set up keeps what she made of it.
    QList<AgeDivision> divisions = ageDivisions_;
    int created = 0;
    for (const QString& level : distinctLevels(roster_.athletes())) {
        if (AgeDivisionPlacement::coversLevel(divisions, level))
            continue;
        AgeDivision junior;
        junior.id = QUuid::createUuid();
        junior.name = level + QStringLiteral(" Junior");
        junior.level = level;
        junior.minAge = 0;
        junior.maxAge = 10;
        AgeDivision senior;
        senior.id = QUuid::createUuid();
        senior.name = level + QStringLiteral(" Senior");
        senior.level = level;
        senior.minAge = 11;
        divisions.push_back(junior);
        divisions.push_back(senior);
        created += 2;
    }
    if (created > 0)
        setAgeDivisions(divisions);
    recomputeAgeCategories();
    logItems(QStringLiteral("✅ Auto divisions created:"), QString::number(created));
}

void HostController::logAgeCategoryMismatches()
{
    // One line per athlete out of its level's divisions can be thousands of
    // lines, and a project's load makes several full passes in a row: the
    // lines are written once the passes of this turn are done, by the worker,
    // from the roster as it stands then.
    if (mismatchLogQueued_)
        return;
    mismatchLogQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        mismatchLogQueued_ = false;
        background_.run([athletes = roster_.athletes()] {
            for (const Athlete& athlete : athletes) {
                if (!athlete.ageCategory) {
                    logItems(QStringLiteral("⚠️ NO DIVISION:"), athlete.firstName, athlete.level);
                    continue;
                }
                if (!athlete.ageCategory->toLower().contains(athlete.level.toLower()))
                    logItems(QStringLiteral("⚠️ DIVISION MISMATCH:"), athlete.firstName, QStringLiteral("level"),
                             athlete.level, QStringLiteral("assigned to"), *athlete.ageCategory);
            }
        });
    });
}

std::optional<AgeDivisionSplitSuggestion> HostController::splitSuggestion(const AgeDivision& division, int threshold) const
{
    const auto count = std::count_if(roster_.athletes().cbegin(), roster_.athletes().cend(), [&](const Athlete& a) {
        return a.ageCategory == division.name && !a.isScratched;
    });
    if (count <= threshold)
        return std::nullopt;
    // The log also counts the roster's athletes of the division's ages, whatever their level.
    const auto inRange = std::count_if(roster_.athletes().cbegin(), roster_.athletes().cend(),
                                       [&](const Athlete& a) { return a.age && division.holdsAge(*a.age); });
    logItems(QStringLiteral("🧪 Division:"), division.name, QStringLiteral("range:"), QString::number(division.minAge),
             QString::number(division.maxAge.value_or(999)), QStringLiteral("→ matching athletes:"),
             QString::number(inRange));
    return AgeDivisionSplitSuggestion{QUuid::createUuid(), division, int(count)};
}

} // namespace corvexa
