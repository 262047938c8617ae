// Which age division each athlete belongs to, and how the divisions and the
// athletes' categories are kept: switched-off divisions, imports that add
// divisions only for a level none covers, projects opened again with the
// divisions and categories they were saved with, and the stored categories
// against the rule after random turns of changes.

#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "FreshProjectsFixture.h"
#include "model/MeetDocumentStore.h"

using namespace corvexa;
using namespace Qt::StringLiterals;
using namespace corvexa::testing;

namespace {

Athlete gymnast(const QString& first, const QString& level, std::optional<int> age)
{
    Athlete a = testAthlete(first, u"Lind"_s);
    a.level = level;
    a.age = age;
    return a;
}

AgeDivision division(const QString& name, const QString& level, int minAge, std::optional<int> maxAge,
                     bool isActive = true)
{
    return AgeDivision{QUuid::createUuid(), name, level, minAge, maxAge, isActive};
}

QStringList names(const QList<AgeDivision>& divisions)
{
    QStringList out;
    for (const AgeDivision& d : divisions)
        out.push_back(d.name + u"|"_s + d.level + (d.isActive ? QString() : u" (off)"_s));
    return out;
}

class HostAgeDivisions : public FreshProjects {
protected:
    // Each athlete's first name and category, in roster order.
    QStringList categories() const
    {
        QStringList out;
        for (const Athlete& a : host->roster().athletes())
            out.push_back(a.firstName + u": "_s + a.ageCategory.value_or(u"-"_s));
        return out;
    }
    // The id of the first division with this name.
    QUuid idOf(const QString& name) const
    {
        for (const AgeDivision& d : host->ageDivisions())
            if (d.name == name)
                return d.id;
        ADD_FAILURE() << "no division " << name.toStdString();
        return {};
    }
    // The meet saved as a project, the application quit and started again,
    // the project opened.
    void saveQuitAndOpen()
    {
        const MeetDocumentStore& store = MeetDocumentStore::shared();
        const MeetDocument saved = host->makeMeetDocument();
        const QString path = store.projectPath(saved.name);
        ASSERT_EQ(store.save(saved, path), std::nullopt);
        host.reset();
        resetHostEnvironment();
        host = makeHost();
        const std::optional<MeetDocument> opened = store.load(path);
        ASSERT_TRUE(opened);
        host->loadDocument(*opened);
    }
};

} // namespace

TEST_F(HostAgeDivisions, AnAthleteTakesTheFirstSwitchedOnDivisionOfHerLevelThatHoldsHerAge)
{
    const AgeDivision early = division(u"Early"_s, u"Level 4"_s, 5, 12);
    const AgeDivision late = division(u"Late"_s, u"Level 4"_s, 8, {});
    const AgeDivision earlyOff = division(u"Early"_s, u"Level 4"_s, 5, 12, false);
    const AgeDivision lateOff = division(u"Late"_s, u"Level 4"_s, 8, {}, false);
    const AgeDivision otherLevel = division(u"Other"_s, u"Level 5"_s, 0, {});
    struct Case {
        const char* what;
        QList<AgeDivision> divisions;
        Athlete athlete;
        QString category;
    } cases[] = {
        {"overlapping: the earlier one", {early, late}, gymnast(u"A"_s, u"Level 4"_s, 9), u"Early"_s},
        {"order decides, not the range", {late, early}, gymnast(u"A"_s, u"Level 4"_s, 9), u"Late"_s},
        {"the earlier one switched off: the next", {earlyOff, late}, gymnast(u"A"_s, u"Level 4"_s, 9), u"Late"_s},
        {"only switched-off ones hold her", {early, lateOff}, gymnast(u"A"_s, u"Level 4"_s, 13), u"Unassigned"_s},
        {"every division switched off", {earlyOff, lateOff}, gymnast(u"A"_s, u"Level 4"_s, 9), u"Unassigned"_s},
        {"level in another letter case", {early}, gymnast(u"A"_s, u"LEVEL 4"_s, 12), u"Early"_s},
        {"no division of her level", {otherLevel}, gymnast(u"A"_s, u"Level 4"_s, 9), u"Unassigned"_s},
        {"a level is not trimmed", {early}, gymnast(u"A"_s, u"Level 4 "_s, 9), u"Unassigned"_s},
        {"outside every range", {early}, gymnast(u"A"_s, u"Level 4"_s, 4), u"Unassigned"_s},
        {"no age", {early, late}, gymnast(u"A"_s, u"Level 4"_s, std::nullopt), u"Unassigned"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->setAgeDivisions(c.divisions);
        host->setAthletes({c.athlete});
        EXPECT_EQ(host->ageCategory(c.athlete), c.category);
        // The pass over the roster and the athlete's own pass store the same.
        host->recomputeAgeCategories();
        EXPECT_EQ(host->roster().athletes().first().ageCategory, c.category);
        host->setAthletes({c.athlete});
        host->recomputeAgeCategory(c.athlete.id);
        EXPECT_EQ(host->roster().athletes().first().ageCategory, c.category);
    }
}

TEST_F(HostAgeDivisions, SwitchingADivisionOffOrOnPlacesItsAthletesAgain)
{
    // An import of a level not named as a template gets the automatic pair;
    // the template applied later is of the same level in other letters.
    host->loadAthletes({gymnast(u"Seven"_s, u"level 4"_s, 7), gymnast(u"Ten"_s, u"level 4"_s, 10),
                        gymnast(u"Twelve"_s, u"level 4"_s, 12), gymnast(u"Five"_s, u"Level 5"_s, 9)});
    host->applyDivisionTemplate(AgeDivisionTemplate::level4);
    EXPECT_EQ(names(host->ageDivisions()),
              (QStringList{u"Level 5|Level 5"_s, u"level 4 Junior|level 4"_s, u"level 4 Senior|level 4"_s,
                           u"L4 Youth|Level 4"_s, u"L4 Junior|Level 4"_s, u"L4 Senior|Level 4"_s}));
    EXPECT_EQ(categories(), (QStringList{u"Seven: level 4 Junior"_s, u"Ten: level 4 Junior"_s,
                                         u"Twelve: level 4 Senior"_s, u"Five: Level 5"_s}))
        << "the earlier division of her level";

    int athletesChanged = 0;
    QObject::connect(host.get(), &HostController::athletesChanged, host.get(), [&] { ++athletesChanged; });
    struct Turn {
        const char* what;
        QString division;
        bool on;
        QStringList categories;
    } turns[] = {
        {"the import's Junior off: the template's take its ages", u"level 4 Junior"_s, false,
         {u"Seven: L4 Youth"_s, u"Ten: L4 Junior"_s, u"Twelve: level 4 Senior"_s, u"Five: Level 5"_s}},
        {"the import's Senior off too", u"level 4 Senior"_s, false,
         {u"Seven: L4 Youth"_s, u"Ten: L4 Junior"_s, u"Twelve: L4 Senior"_s, u"Five: Level 5"_s}},
        {"a level's only division off: nobody's", u"Level 5"_s, false,
         {u"Seven: L4 Youth"_s, u"Ten: L4 Junior"_s, u"Twelve: L4 Senior"_s, u"Five: Unassigned"_s}},
        {"switched on again, it takes them back", u"level 4 Junior"_s, true,
         {u"Seven: level 4 Junior"_s, u"Ten: level 4 Junior"_s, u"Twelve: L4 Senior"_s, u"Five: Unassigned"_s}},
    };
    for (const Turn& t : turns) {
        SCOPED_TRACE(t.what);
        const int before = athletesChanged;
        host->setAgeDivisionActive(idOf(t.division), t.on);
        EXPECT_GT(athletesChanged, before) << "the views are told";
        EXPECT_EQ(categories(), t.categories);
    }
    // The switched-off divisions stay in the list, in place.
    EXPECT_EQ(names(host->ageDivisions()),
              (QStringList{u"Level 5|Level 5 (off)"_s, u"level 4 Junior|level 4"_s, u"level 4 Senior|level 4 (off)"_s,
                           u"L4 Youth|Level 4"_s, u"L4 Junior|Level 4"_s, u"L4 Senior|Level 4"_s}));
    // An id the list does not hold changes nothing.
    const QList<AgeDivision> before = host->ageDivisions();
    host->setAgeDivisionActive(QUuid::createUuid(), false);
    EXPECT_EQ(host->ageDivisions(), before);
}

TEST_F(HostAgeDivisions, AnImportAddsDivisionsOnlyForALevelNoneCovers)
{
    // The director's setup: a template, one of its divisions switched off,
    // and a division of her own for a level of no template.
    host->applyDivisionTemplate(AgeDivisionTemplate::level4);
    host->setAgeDivisionActive(idOf(u"L4 Youth"_s), false);
    QList<AgeDivision> own = host->ageDivisions();
    own.push_back(division(u"Open Gold"_s, u"Gold"_s, 0, {}));
    host->setAgeDivisions(own);
    const QList<AgeDivision> setUp = host->ageDivisions();

    // Levels she covered, also in other letters, add nothing; a level named
    // by a template gets that template, any other level the Junior and
    // Senior pair; repeated levels get one set.
    LogCapture log;
    host->loadAthletes({gymnast(u"Seven"_s, u"Level 4"_s, 7), gymnast(u"Ten"_s, u"LEVEL 4"_s, 10),
                        gymnast(u"Gilda"_s, u"gold"_s, 14), gymnast(u"Sil"_s, u"XCEL Silver"_s, 8),
                        gymnast(u"Nine"_s, u"Open"_s, 9), gymnast(u"Eleven"_s, u"Open"_s, 11),
                        gymnast(u"Twin"_s, u"open"_s, 12)});
    QStringList expected = names(setUp);
    expected += QStringList{u"Silver Youth|XCEL Silver"_s, u"Silver Junior|XCEL Silver"_s,
                            u"Silver Senior|XCEL Silver"_s, u"Open Junior|Open"_s, u"Open Senior|Open"_s};
    EXPECT_EQ(names(host->ageDivisions()), expected);
    EXPECT_EQ(host->ageDivisions().mid(0, setUp.size()), setUp) << "what she made is kept as it was";
    EXPECT_TRUE(log.contains(u"✅ Auto divisions created: 2"_s));
    EXPECT_EQ(categories(), (QStringList{u"Seven: Unassigned"_s, u"Ten: L4 Junior"_s, u"Gilda: Open Gold"_s,
                                         u"Sil: Silver Youth"_s, u"Nine: Open Junior"_s, u"Eleven: Open Senior"_s,
                                         u"Twin: Open Senior"_s}));

    // The same import again, and an empty one, change no division.
    const QList<AgeDivision> afterImport = host->ageDivisions();
    const QList<Athlete> again = host->roster().athletes();
    host->loadAthletes(again);
    EXPECT_EQ(host->ageDivisions(), afterImport);
    host->loadAthletes({});
    EXPECT_EQ(host->ageDivisions(), afterImport);
}

TEST_F(HostAgeDivisions, AnOpenedProjectKeepsItsDivisionsAndEveryAthletesCategory)
{
    // The director's Level 4 divisions from the template, a division of her
    // own, one switched off; the meet saved, the application quit, the
    // project opened again.
    host->loadAthletes({gymnast(u"Seven"_s, u"Level 4"_s, 7), gymnast(u"Eleven"_s, u"Level 4"_s, 11),
                        gymnast(u"Twelve"_s, u"Level 4"_s, 12), gymnast(u"Vera"_s, u"Vet"_s, 30),
                        gymnast(u"Nobody"_s, u"Level 4"_s, std::nullopt)});
    host->applyDivisionTemplate(AgeDivisionTemplate::level4);
    QList<AgeDivision> own = host->ageDivisions();
    own.insert(0, division(u"Masters"_s, u"Vet"_s, 25, {}));
    host->setAgeDivisions(own);
    host->recomputeAgeCategories();
    host->setAgeDivisionActive(idOf(u"Vet Junior"_s), false);
    const QList<AgeDivision> divisions = host->ageDivisions();
    const QStringList saved = categories();
    ASSERT_EQ(saved, (QStringList{u"Seven: L4 Youth"_s, u"Eleven: L4 Junior"_s, u"Twelve: L4 Senior"_s,
                                  u"Vera: Masters"_s, u"Nobody: Unassigned"_s}));

    ASSERT_NO_FATAL_FAILURE(saveQuitAndOpen());
    EXPECT_EQ(host->ageDivisions(), divisions);
    EXPECT_EQ(categories(), saved);

    // A project whose categories the rule would give otherwise today (an
    // older build placed athletes in switched-off divisions, and switching
    // one recomputed nothing): opened, every athlete keeps the category she
    // was saved with, so places already awarded and published stand.
    MeetDocument older = host->makeMeetDocument();
    for (AgeDivision& d : older.ageDivisions)
        if (d.name == u"L4 Junior"_s)
            d.isActive = false;
    older.athletes.push_back(gymnast(u"Unsorted"_s, u"Level 4"_s, 10)); // saved without a category
    host->loadDocument(older);
    EXPECT_EQ(host->ageDivisions(), older.ageDivisions);
    EXPECT_EQ(categories(), saved + QStringList{u"Unsorted: -"_s});
    // The director's next change of the divisions sets them by the rule.
    host->setAgeDivisionActive(idOf(u"Vet Junior"_s), true);
    EXPECT_EQ(categories(), (QStringList{u"Seven: L4 Youth"_s, u"Eleven: Unassigned"_s, u"Twelve: L4 Senior"_s,
                                         u"Vera: Masters"_s, u"Nobody: Unassigned"_s, u"Unsorted: Unassigned"_s}));
}

TEST_F(HostAgeDivisions, ADocumentWithoutDivisionsGetsThemMadeAsAnImportDoes)
{
    // A meet from elsewhere (or saved before it had any divisions), holding
    // categories of its own: the divisions are made from the levels and
    // every athlete is placed in them.
    MeetDocument document = host->makeMeetDocument();
    Athlete four = gymnast(u"Four"_s, u"Level 4"_s, 10);
    four.ageCategory = u"Typed"_s;
    document.athletes = {four, gymnast(u"Other"_s, u"B"_s, 10), gymnast(u"Older"_s, u"B"_s, 11)};
    document.ageDivisions.clear();
    host->applyDivisionTemplate(AgeDivisionTemplate::level7); // the meet before's
    host->loadDocument(document);
    EXPECT_EQ(names(host->ageDivisions()), (QStringList{u"L4 Youth|Level 4"_s, u"L4 Junior|Level 4"_s,
                                                        u"L4 Senior|Level 4"_s, u"B Junior|B"_s, u"B Senior|B"_s}));
    EXPECT_EQ(categories(), (QStringList{u"Four: L4 Junior"_s, u"Other: B Junior"_s, u"Older: B Senior"_s}));
}

TEST_F(HostAgeDivisions, StoredCategoriesFollowTheRuleAfterEveryChange)
{
    // Random turns of every change that moves athletes between divisions;
    // after each, every stored category is what the rule gives afresh.
    QRandomGenerator random(85);
    const QStringList levels{u"Level 4"_s, u"level 4"_s, u"Level 7"_s, u"XCEL Gold"_s, u"Open"_s};
    const auto anyAthlete = [&](int n) {
        return gymnast(u"G%1"_s.arg(n), levels.at(random.bounded(levels.size())),
                       random.bounded(10) == 0 ? std::nullopt : std::optional<int>(random.bounded(4, 18)));
    };
    int made = 0;
    QList<Athlete> roster;
    for (; made < 12; ++made)
        roster.push_back(anyAthlete(made));
    host->loadAthletes(roster);
    const QList<AgeDivisionTemplate> templates = allAgeDivisionTemplates();
    for (int turn = 0; turn < 200; ++turn) {
        const QList<AgeDivision>& divisions = host->ageDivisions();
        const QList<Athlete>& athletes = host->roster().athletes();
        QString what;
        switch (random.bounded(7)) {
        case 0:
            what = u"template"_s;
            host->applyDivisionTemplate(templates.at(random.bounded(templates.size())));
            break;
        case 1:
            if (divisions.isEmpty())
                continue;
            what = u"switch"_s;
            host->setAgeDivisionActive(divisions.at(random.bounded(divisions.size())).id, random.bounded(2) == 0);
            break;
        case 2: {
            what = u"division by hand"_s;
            QList<AgeDivision> more = divisions;
            const int from = random.bounded(4, 16);
            more.push_back(division(u"Hand %1"_s.arg(turn), levels.at(random.bounded(levels.size())), from,
                                    random.bounded(2) == 0 ? std::nullopt : std::optional<int>(from + random.bounded(4))));
            host->setAgeDivisions(more);
            host->recomputeAgeCategories();
            break;
        }
        case 3:
            what = u"athlete added"_s;
            host->addAthleteAndSync(anyAthlete(made++));
            break;
        case 4: {
            if (athletes.isEmpty())
                continue;
            what = u"athlete edited"_s;
            Athlete edited = anyAthlete(made++);
            edited.id = athletes.at(random.bounded(athletes.size())).id;
            edited.ageCategory = u"Typed"_s;
            ASSERT_FALSE(host->saveAthlete(edited));
            break;
        }
        case 5: {
            what = u"import"_s;
            QList<Athlete> imported;
            for (int i = random.bounded(1, 8); i > 0; --i)
                imported.push_back(anyAthlete(made++));
            host->loadAthletes(imported);
            break;
        }
        default:
            what = u"athlete removed"_s;
            if (!athletes.isEmpty())
                host->removeAthletes({athletes.at(random.bounded(athletes.size())).id});
            break;
        }
        for (const Athlete& a : host->roster().athletes())
            ASSERT_EQ(a.ageCategory, host->ageCategory(a))
                << "turn " << turn << " (" << what.toStdString() << "): " << a.firstName.toStdString();
    }
}
