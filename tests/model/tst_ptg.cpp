/*
 * Checks the rules of the record classes on their own, without widgets: reading of indicators and
 * dates, copying, unloading, listeners and shared ownership. fill() and verifyCopied() belong
 * together, as the second repeats the values set by the first and must be changed with it. The
 * unloading tests that expect a date of unloading fix the clock first, and cleanup() releases it.
 * The test of the entry modes also writes the PA_TYPPTG parameter, which the presence record
 * follows when it is unloaded.
 */
#include "TestSupport.h"
#include "handler/parametreHandler.h"
#include "model/ptg.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "platform/Clock.h"

namespace {
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// A record with every field set, entered and finished.
void fill(ptg& r) {
    r.id = 42;
    r.setCodePers("P1");
    r.setCodeElement("E1");
    r.setCodeDiscipline("D1");
    r.setCodeCreneau(2);
    r.setCodeActi("A1");
    r.setNumeroDossier("N7");
    r.setJour(local(2020, 3, 5));
    r.setValeur("true");
    r.setDateCharg(local(2020, 3, 1, 8));
    // The entry stamp and the finished mark are set here only so that verifyCopied() can show that
    // a copy drops them.
    r.setDatePtg(local(2020, 3, 5, 9, 30));
    r.setDateDecharg(local(2020, 3, 6, 18));
    r.setTermine(true);
    // The two indicators differ, so a copy that mixed them up would be noticed.
    r.setIndicateurPrevu("A");
    r.setIndicateurReel("P");
    r._heureDebut = local(2020, 3, 5, 8, 30);
    r._heureFin = local(2020, 3, 5, 17, 0);
    // Each hour number is different, 800, 801, 802 and so on, so that a copy taking a value from
    // the wrong pair shows up.
    r.setHeudeb(800);
    r.setHeufin(1700);
    r.setHeudeb2(801);
    r.setHeufin2(1701);
    r.setHeudeb3(802);
    r.setHeufin3(1702);
    r.setLsheudeb(900);
    r.setLsheufin(1200);
    r.setLsheudeb2(901);
    r.setLsheufin2(1201);
    r.setLsheudeb3(902);
    r.setLsheufin3(1202);
}

// Takes the base type so that one check serves all kinds of record. A failed comparison leaves
// only this helper: the test is marked as failed, but the caller goes on.
void verifyCopied(const ptg& copy) {
    QCOMPARE(copy.id, 42);
    QCOMPARE(copy.CodePers(), QString("P1"));
    QCOMPARE(copy.CodeElement(), QString("E1"));
    QCOMPARE(copy.CodeDiscipline(), QString("D1"));
    QCOMPARE(copy.CodeCreneau(), 2);
    QCOMPARE(copy.CodeActi(), QString("A1"));
    QCOMPARE(copy.NumeroDossier(), QString("N7"));
    QCOMPARE(copy.Jour(), local(2020, 3, 5));
    QCOMPARE(copy.Valeur(), QString("true"));
    QCOMPARE(copy.DateCharg(), local(2020, 3, 1, 8));
    QCOMPARE(copy.DateDecharg(), local(2020, 3, 6, 18));
    QCOMPARE(copy.IndicateurPrevu(), QString("A"));
    QCOMPARE(copy.IndicateurReel(), QString("P"));
    QCOMPARE(copy.heureDebut(), local(2020, 3, 5, 8, 30));
    QCOMPARE(copy.heureFin(), local(2020, 3, 5, 17, 0));
    // Compared as lists in a fixed order, so both lists must be kept in the same order when a
    // field is added.
    QCOMPARE(QList<int>({copy.Heudeb(), copy.Heufin(), copy.Heudeb2(), copy.Heufin2(), copy.Heudeb3(),
                         copy.Heufin3()}),
             QList<int>({800, 1700, 801, 1701, 802, 1702}));
    QCOMPARE(QList<int>({copy.Lsheudeb(), copy.Lsheufin(), copy.Lsheudeb2(), copy.Lsheufin2(),
                         copy.Lsheudeb3(), copy.Lsheufin3()}),
             QList<int>({900, 1200, 901, 1201, 902, 1202}));
    // Neither the entry stamp nor the finished mark comes along.
    QVERIFY(copy.DatePtg().isNull());
    QVERIFY(!copy.Termine());
}
} // namespace

class TestPtg : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { Clock::reset(); }

    // Only the exact texts "P" and "true" tick the record; the match depends on case, so "p" and
    // "TRUE" do not.
    void indicateurReelTicksPresence_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("P") << "P" << true;
        QTest::newRow("true") << "true" << true;
        QTest::newRow("A") << "A" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("none") << QString() << false;
        QTest::newRow("lower-case p") << "p" << false;
        QTest::newRow("other") << "TRUE" << false;
    }
    void indicateurReelTicksPresence() {
        QFETCH(QString, value);
        QFETCH(bool, ticked);
        ptgPresence r;
        r.setIndicateurReel(ticked ? "A" : "P"); // start from the other state
        r.setIndicateurReel(value);
        // The text is kept as given: "true" ticks the record but is not turned into "P".
        QCOMPARE(r.IndicateurReel(), value);
        QCOMPARE(r.selected, ticked);
        QCOMPARE(r.isSelected(), ticked);
    }

    void kindsAnswerSelectedFromTheirOwnFields() {
        ptgPresence p;
        p.setIndicateurPrevu("P");
        QVERIFY(p.isPrevSelected());
        p.setIndicateurPrevu("A");
        QVERIFY(!p.isPrevSelected());

        ptgHoraire h;
        // An hours record without an indicator counts as not selected.
        QVERIFY(!h.isSelected());
        h.setIndicateurReel("P");
        QVERIFY(h.isSelected());
        h.setIndicateurReel("true"); // only the presence kind reads "true" as present
        QVERIFY(!h.isSelected());
    }

    void emptyRecordIsNotEnteredNorFinished() {
        ptgPresence p;
        ptgHoraire h;
        QVERIFY(!p.Termine() && !p.selected && p.DatePtg().isNull() && p.Jour().isNull());
        QVERIFY(!h.Termine() && h.ptgAuto().isEmpty() && h.heureDebut().isNull());
    }

    void dateSetters_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QDateTime>("expected");
        // Must equal the date of the same name in dateSetters(), since the rows that leave the
        // field alone expect it back.
        const QDateTime before = local(2021, 1, 2, 3, 4, 5);
        QTest::newRow("date") << QVariant(local(2020, 3, 5, 9, 7)) << local(2020, 3, 5, 9, 7);
        // A day without a time becomes midnight, local time.
        QTest::newRow("day") << QVariant(QDate(2020, 3, 5)) << local(2020, 3, 5);
        QTest::newRow("day text") << QVariant("2020-03-05") << local(2020, 3, 5);
        QTest::newRow("stamp text") << QVariant("2020-03-05 09:07:30") << local(2020, 3, 5, 9, 7, 30);
        // Hour 24 is read as hour 0 of the following day, so 24:15 on the 5th becomes 00:15 on the
        // 6th.
        QTest::newRow("stamp text at hour 24") << QVariant("2020-03-05 24:15:00") << local(2020, 3, 6, 0, 15);
        // A null value and an unreadable one are treated differently: null clears the field, while
        // an empty or unreadable text keeps the earlier date.
        QTest::newRow("nothing clears") << QVariant() << QDateTime();
        QTest::newRow("null date clears") << QVariant(QDateTime()) << QDateTime();
        QTest::newRow("empty text leaves") << QVariant(QString("")) << before;
        QTest::newRow("text that is no date leaves") << QVariant("hier") << before;
        // A number is not read as a date, even when its digits look like one.
        QTest::newRow("number leaves") << QVariant(20200305) << before;
        QTest::newRow("boolean leaves") << QVariant(true) << before;
    }
    void dateSetters() {
        QFETCH(QVariant, value);
        QFETCH(QDateTime, expected);
        const QDateTime before = local(2021, 1, 2, 3, 4, 5);
        ptg r;
        // Each field first gets a known date, so that being cleared, being replaced and being left
        // alone can be told apart.
        r.setJour(before);
        r.setDateCharg(before);
        r.setDatePtg(before);
        r.setDateDecharg(before);
        r.setJour(value);
        r.setDateCharg(value);
        r.setDatePtg(value);
        r.setDateDecharg(value);
        QCOMPARE(r.Jour(), expected);
        QCOMPARE(r.DateCharg(), expected);
        QCOMPARE(r.DatePtg(), expected);
        QCOMPARE(r.DateDecharg(), expected);
    }

    void copiesDropEntryStampAndFinishedMark() {
        ptgHoraire source;
        fill(source);
        // Given a value so that the check on the copy below shows that ptgAuto is not taken over,
        // even between two hours records.
        source.setPtgAuto("F");

        ptg base(source);
        // The same source is copied into the base, the presence and the hours kind; all three must
        // follow the same rule.
        verifyCopied(base);

        ptgPresence presence(source);
        verifyCopied(presence);
        QVERIFY(presence.selected); // follows the copied "P"

        ptgHoraire hours(source);
        verifyCopied(hours);
        QCOMPARE(hours.ptgAuto(), QString());

        // A C++ copy follows the same rule.
        ptgPresence again(presence);
        verifyCopied(again);
        QVERIFY(again.selected);

        // The copy is a record of its own: no listener of the source comes along.
        int heard = 0;
        source.addEventListener("ptgChange", [&](Event&) { ++heard; });
        hours.dispatchEvent(Event("ptgChange"));
        QCOMPARE(heard, 0);
    }

    void copyOfAnUntickedRecordIsUnticked() {
        ptgPresence source;
        source.setIndicateurReel("A");
        // Puts the flag at odds with the indicator "A". The copy works out its own flag from the
        // indicator, so it comes out unticked.
        source.selected = true; // as a reader does for a Valeur "true"
        ptgPresence copy(source);
        QVERIFY(!copy.selected);
    }

    void subCodeIsTheDisciplineWhenThereIsOne() {
        ptg r;
        r.setCodeElement("E1");
        QCOMPARE(r.getSubCode(), QString("E1"));
        r.setCodeDiscipline("D2");
        QCOMPARE(r.getSubCode(), QString("D2"));
        // An empty discipline counts as none, and the element code is used again.
        r.setCodeDiscipline("");
        QCOMPARE(r.getSubCode(), QString("E1"));
    }

    // The finished mark protects the stamp. The same record is unloaded twice: with the mark it
    // keeps 9:00, without it the stamp is cleared.
    void baseUnloadingClearsTheStampUnlessFinished() {
        ptg r;
        r.setDatePtg(local(2020, 3, 5, 9));
        r.setTermine(true);
        r.dechargerPointage();
        QCOMPARE(r.DatePtg(), local(2020, 3, 5, 9));
        r.setTermine(false);
        r.dechargerPointage();
        QVERIFY(r.DatePtg().isNull());
    }

    void unloadingAnHoursRecordPlansTheEnteredHours_data() {
        QTest::addColumn<QDateTime>("debut");
        QTest::addColumn<QDateTime>("fin");
        QTest::addColumn<int>("heudeb");
        QTest::addColumn<int>("heufin");
        // The entered hour becomes hours times 100 plus minutes, so 8:30 gives 830. A missing hour
        // gives 0.
        QTest::newRow("arrival only") << local(2020, 3, 5, 8, 30) << QDateTime() << 830 << 0;
        QTest::newRow("both") << local(2020, 3, 5, 8, 5) << local(2020, 3, 5, 17, 45) << 805 << 1745;
        QTest::newRow("none") << QDateTime() << QDateTime() << 0 << 0;
    }
    void unloadingAnHoursRecordPlansTheEnteredHours() {
        QFETCH(QDateTime, debut);
        QFETCH(QDateTime, fin);
        QFETCH(int, heudeb);
        QFETCH(int, heufin);
        Clock::set(local(2020, 3, 6, 18, 0));
        ptgHoraire r;
        // A plan that differs from all expected results, so that 0 in the rows without an hour
        // shows that the old plan is overwritten and not kept.
        r.setHeudeb(900);
        r.setHeufin(1600);
        // Starts apart from the actual indicator, so that the "P" expected below must have been
        // copied from it.
        r.setIndicateurPrevu("A");
        r.setIndicateurReel("P");
        r.setDatePtg(local(2020, 3, 5, 9));
        r._heureDebut = debut;
        r._heureFin = fin;
        r.dechargerPointage();
        QCOMPARE(r.Heudeb(), heudeb);
        QCOMPARE(r.Heufin(), heufin);
        // The date of unloading comes from Clock, which is why the clock is fixed before the call.
        QCOMPARE(r.DateDecharg(), local(2020, 3, 6, 18, 0));
        QCOMPARE(r.IndicateurPrevu(), QString("P"));
        QCOMPARE(r.IndicateurReel(), QString("P"));
        QCOMPARE(r.heureDebut(), debut); // the entered hours stay
        QCOMPARE(r.heureFin(), fin);
    }

    void unloadingAPresenceRecordFollowsTheEntryMode_data() {
        QTest::addColumn<QString>("mode"); // "-" for a setting without value
        QTest::addColumn<QString>("reel");
        QTest::addColumn<QString>("prevuAfter");
        QTest::addColumn<QString>("reelAfter");
        // In each mode the actual value becomes the expected one. In mode "C" the actual value
        // stays as well.
        QTest::newRow("C, present") << "C"
                                    << "P"
                                    << "P"
                                    << "P";
        QTest::newRow("C, absent") << "C"
                                   << "A"
                                   << "A"
                                   << "A";
        // Mode "P" also sets the actual value back to "A" after copying it, so a present record
        // ends with "P" expected and "A" actual, and unticked.
        QTest::newRow("P, present") << "P"
                                    << "P"
                                    << "P"
                                    << "A";
        QTest::newRow("P, absent") << "P"
                                   << "A"
                                   << "A"
                                   << "A";
        // A setting without a value acts like "C": the actual value stays.
        QTest::newRow("no mode") << "-"
                                 << "P"
                                 << "P"
                                 << "P";
    }
    void unloadingAPresenceRecordFollowsTheEntryMode() {
        QFETCH(QString, mode);
        QFETCH(QString, reel);
        QFETCH(QString, prevuAfter);
        QFETCH(QString, reelAfter);
        QVERIFY(
            parametreHandler().setParametre("PA_TYPPTG", mode == "-" ? std::nullopt : std::optional(mode)));
        Clock::set(local(2020, 3, 6, 18, 0));
        ptgPresence r;
        // The expected value starts as the opposite of the actual one, so that the copy can be
        // seen.
        r.setIndicateurPrevu(reel == "P" ? "A" : "P");
        r.setIndicateurReel(reel);
        r.dechargerPointage();
        QCOMPARE(r.DateDecharg(), local(2020, 3, 6, 18, 0));
        QCOMPARE(r.IndicateurPrevu(), prevuAfter);
        QCOMPARE(r.IndicateurReel(), reelAfter);
        // The flag has to follow when unloading resets the indicator.
        QCOMPARE(r.selected, reelAfter == "P");
    }

    void listenerRegistry() {
        auto r = std::make_shared<ptgPresence>();
        QStringList heard;
        auto onChange = [&](Event&) { heard << "change"; };
        // One listener added twice stands twice and runs twice; each removal takes one.
        const auto first = r->addEventListener("ptgChange", onChange);
        r->addEventListener("ptgChange", onChange);
        r->addEventListener("ptgPresenceQuestion", [&](Event&) { heard << "question"; });
        r->addEventListener("ptgHoraireChange", [&](Event&) { heard << "hour"; });
        QCOMPARE(r->listenerCount("ptgChange"), 2);
        r->dispatchEvent(Event("ptgChange"));
        QCOMPARE(heard, QStringList({"change", "change"}));
        // The returned handle stands for one registration, not for the function, so the second one
        // with the same function stays in place.
        QVERIFY(r->removeEventListener(first));
        QCOMPARE(r->listenerCount("ptgChange"), 1);

        // A type without listeners: nothing happens to the others.
        r->removeAllEventListeners("ptgHoraireErreur");
        QCOMPARE(r->listenerCount("ptgChange"), 1);
        QCOMPARE(r->listenerCount("ptgHoraireChange"), 1);

        // One type, as a grid row does before it binds the record.
        r->removeAllEventListeners("ptgChange");
        // Without this the calls heard earlier would still be in the list.
        heard.clear();
        r->dispatchEvent(Event("ptgChange"));
        r->dispatchEvent(Event("ptgPresenceQuestion"));
        QCOMPARE(heard, QStringList({"question"}));

        // Every type.
        r->removeAllEventListeners();
        heard.clear();
        // Every type that had a listener is raised once more, and none may answer.
        for (const char* type : {"ptgChange", "ptgPresenceQuestion", "ptgHoraireChange"})
            r->dispatchEvent(Event(type));
        QVERIFY(heard.isEmpty());
        QVERIFY(!r->hasEventListener("ptgPresenceQuestion") && !r->hasEventListener("ptgHoraireChange"));
    }

    // A record can hand out a shared pointer to itself only when a shared pointer owns it. For one
    // on the stack the result is null, which callers must allow for.
    void sharedSelfIsTheOwningPointer() {
        auto r = std::make_shared<ptgHoraire>();
        QCOMPARE(r->sharedSelf().get(), r.get());
        ptgHoraire unowned;
        QVERIFY(!unowned.sharedSelf());
    }
};

POINTAGE_TEST_MAIN(TestPtg)
#include "tst_ptg.moc"
