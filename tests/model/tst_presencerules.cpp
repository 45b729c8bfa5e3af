/*
 * Drives a presence check box with simulated mouse clicks and checks what its record does with
 * them: ask the user, write MB_POINTAGE at once, or put the old value back when the write fails. A
 * click travels from the box through a BUTTON_CLICK listener to onClick() of the record, and the
 * events the record raises are gathered in one Seen object that the checks read. Each data row
 * starts from an emptied table, a new widget and a fixed clock, and needs setMode() and
 * loadRecord() before the first tap. Further tests call a bare record without any widget, for the
 * hours and for the presence worked out from them.
 */
#include "TestSupport.h"
#include "comps/ptgPresenceButton.h"
#include "events/ErreurEvent.h"
#include "events/HoraireChangeEvent.h"
#include "events/QuestionEvent.h"
#include "events/ptgChangeEvent.h"
#include "handler/elementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/ptgPresence.h"
#include "platform/Clock.h"
#include "utils/dateutils/DateUtils.h"

#include <QWidget>

namespace {
// Runs on the synchronous connection. A failed statement only logs a warning and the result is
// returned as it stands, so a broken setup statement shows up later as a comparison that does not
// match.
SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

// Gives an empty map unless exactly one row exists for P1. Reading a column then gives a null
// value and an empty text, so a check for null says something only beside a check that a column
// holds its expected text.
QVariantMap storedRow() {
    const SqlResult r = query("SELECT * FROM MB_POINTAGE WHERE CodePers = 'P1'");
    QVariantMap out;
    if (r.size() == 1)
        for (const QString& c : r.data.first().columns())
            out.insert(c, r.data.first().value(c));
    return out;
}

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Takes an hour written as HHMM and puts it on the fixed day: 815 gives 08:15, 6 gives 00:06. A
// negative number gives an invalid date, which stands for no hour.
QDateTime at(int hourNumber) {
    return hourNumber < 0 ? QDateTime() : local(2020, 3, 5, hourNumber / 100, hourNumber % 100);
}

// A grid row: a widget of the display tree that takes part in the event model.
class Row : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

// What the listeners of loadRecord() saw, in order of arrival in types. init() replaces it before
// each data row, and a test that taps twice must do so itself to tell the second tap from the
// first.
struct Seen {
    QStringList types;
    QList<bool> changes;
    QString question;
    std::shared_ptr<ptg> questionRecord;
    ptgPresenceButton* questionBox = nullptr;
    bool questionValue = false;
    QString error;
    int errorHour = 99;
};
} // namespace

class TestPresenceRules : public QObject {
    Q_OBJECT

    std::unique_ptr<Row> row;
    // Owned by row, its parent widget, and deleted with it.
    ptgPresenceButton* box = nullptr;
    std::shared_ptr<ptgPresence> record;
    Seen seen;

    // "-" passes no value at all, while "" passes an empty text, so the two cases stay apart. A
    // QVERIFY that fails in a helper leaves the helper only; the calling test goes on, already
    // marked as failed.
    void setMode(const QString& mode) {
        QVERIFY(
            parametreHandler().setParametre("PA_TYPPTG", mode == "-" ? std::nullopt : std::optional(mode)));
    }

    // The stored row of the record, as a load leaves it, and the record read
    // back from it and wired to its check box as the grid does.
    void loadRecord(const QString& prevu, const QString& reel, const QVariant& decharg = QVariant()) {
        // DatePtg is left out, so the record starts without a stamp and a later one can come only
        // from the tap. With the default decharg, an invalid QVariant, DateDecharg is NULL as
        // well.
        query(
            "INSERT INTO MB_POINTAGE (CodePers, CodeActi, CodeElement, NumeroDossier, Jour, IndicateurPrevu, "
            "IndicateurReel, DateCharg, DateDecharg) VALUES ('P1', 'A1', 'E1', 'N1', '2020-03-05', :p, :r, "
            "'2020-03-01', :d)",
            {{":p", prevu}, {":r", reel}, {":d", decharg}});
        const auto list = pointageHandler().getPointagesElement("P1", "A1", "E1", 0, QDate(2020, 3, 5));
        QCOMPARE(list.size(), 1);
        record = std::dynamic_pointer_cast<ptgPresence>(list.first());
        QVERIFY(record);
        // The box must start from the stored value, because a tap merely flips what it shows.
        box->setSelected(record->selected);
        // The listener lives in the box, which cleanup() destroys after the record. A shared
        // pointer here would keep the record alive past record.reset(); with the weak one a late
        // click finds nothing and is ignored.
        std::weak_ptr<ptgPresence> weak = record;
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [weak](Event& e) {
            if (auto r = weak.lock())
                r->onClick(e);
        });
        // Besides noting the event, this writes the value back to the box. It is the path by which
        // a refused tap gets its tick back.
        record->addEventListener(ptgChangeEvent::ENABLE_CHANGED, [this](Event& e) {
            seen.types << e.type();
            seen.changes << static_cast<ptgChangeEvent&>(e).indice();
            box->setSelected(static_cast<ptgChangeEvent&>(e).indice());
        });
        // The casts rest on the event name alone, so a name must go with one event class.
        // questionRecord is a shared pointer: after a question, seen still holds the record when
        // cleanup() has dropped its own share, until init() replaces seen.
        record->addEventListener("ptgPresenceQuestion", [this](Event& e) {
            auto& q = static_cast<QuestionEvent&>(e);
            seen.types << e.type();
            seen.question = q.msgQuestion();
            seen.questionRecord = q.objPtg();
            seen.questionBox = qobject_cast<ptgPresenceButton*>(q.objGraphPtg());
            seen.questionValue = q.valPtg();
        });
        record->addEventListener("ptgHoraireErreur", [this](Event& e) {
            auto& error = static_cast<ErreurEvent&>(e);
            seen.types << e.type();
            seen.error = error.msgErreur();
            seen.errorHour = error.typeHeure();
        });
    }

    void tap() { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }

private slots:
    // Runs once for the whole class. The codes E1, P1 and A1 are the ones that init() gives the
    // box and loadRecord() stores and asks for, so they must change together. init() empties
    // MB_POINTAGE but leaves this element in place.
    void initTestCase() {
        elementHandler elements;
        pointageHandler store;
        query("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi, TypePtg) VALUES ('E1', 'P1', 'A1', "
              "'N')");
    }
    void init() {
        // loadRecord() and storedRow() both count on a single row, so what the last test stored
        // has to go first.
        query("DELETE FROM MB_POINTAGE");
        seen = Seen();
        row = std::make_unique<Row>();
        row->resize(200, 100);
        box = new ptgPresenceButton(row.get());
        box->setCodeActi("A1");
        box->setCodeEle("E1");
        row->show();
        QVERIFY(box->isCreationComplete());
        // Half past midnight tells the hour formats apart: a twelve-hour clock would write
        // 12:30:15 and one counting from 1 to 24 would write 24:30:15, where 00:30:15 is expected.
        Clock::set(local(2020, 3, 5, 0, 30, 15));
    }
    void cleanup() {
        // Done here and not only at the end of the test that creates the trigger, since a failed
        // check leaves that test early and the trigger would then refuse the updates of the tests
        // after it.
        query("DROP TRIGGER IF EXISTS refuse_update");
        record.reset();
        row.reset();
        Clock::reset();
    }

    // Entry mode "C" asks whether to cancel when the tap gives the expected
    // value; any other tap, in any mode, is stored and saved at once.
    void entryModeDecidesBetweenQuestionAndSave_data() {
        // prevu is the expected value and reel the stored one. The tap gives the opposite of reel:
        // with prevu P and reel A the box is unticked, the tap gives P, that equals prevu, and
        // mode C asks.
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("prevu");
        QTest::addColumn<QString>("reel");
        QTest::addColumn<bool>("asks");
        QTest::newRow("C, ticked to the expected P") << "C"
                                                     << "P"
                                                     << "A" << true;
        QTest::newRow("C, unticked to the expected A") << "C"
                                                       << "A"
                                                       << "P" << true;
        QTest::newRow("C, ticked away from the expected A") << "C"
                                                            << "A"
                                                            << "A" << false;
        QTest::newRow("C, unticked away from the expected P") << "C"
                                                              << "P"
                                                              << "P" << false;
        // The tap gives P, which cannot equal an empty expected value, so even mode C saves.
        QTest::newRow("C, no expected value") << "C"
                                              << ""
                                              << "A" << false;
        QTest::newRow("P, ticked to the expected P") << "P"
                                                     << "P"
                                                     << "A" << false;
        QTest::newRow("P, unticked") << "P"
                                     << "A"
                                     << "P" << false;
        QTest::newRow("no mode, ticked to the expected P") << "-"
                                                           << "P"
                                                           << "A" << false;
        QTest::newRow("empty mode") << ""
                                    << "P"
                                    << "A" << false;
    }
    void entryModeDecidesBetweenQuestionAndSave() {
        QFETCH(QString, mode);
        QFETCH(QString, prevu);
        QFETCH(QString, reel);
        QFETCH(bool, asks);
        setMode(mode);
        // The discharge date is filled in so that the saving cases can show it being cleared.
        loadRecord(prevu, reel, "2020-03-04 18:00:00");
        const bool wasTicked = record->selected;
        const QString asked = wasTicked ? "A" : "P";

        tap();
        // The box flips in both cases. While the question is open it therefore shows the new value
        // and the record still holds the old one.
        QCOMPARE(box->selected(), !wasTicked);
        if (asks) {
            QCOMPARE(seen.types, QStringList({"ptgPresenceQuestion"}));
            QCOMPARE(seen.question, QString("Souhaitez-vous annuler la valeur du pointage ?"));
            QCOMPARE(seen.questionRecord.get(), record.get());
            QCOMPARE(seen.questionBox, box);
            // The question carries the value that was tapped, not the one the record still has.
            QCOMPARE(seen.questionValue, asked == "P");
            QCOMPARE(record->IndicateurReel(), reel);
            QCOMPARE(record->selected, wasTicked);
            QVERIFY(!record->DatePtg().isValid());
            QCOMPARE(storedRow().value("IndicateurReel").toString(), reel);
            QVERIFY(storedRow().value("DatePtg").isNull());
        } else {
            // A tap raises nothing: the check box shows the value already.
            QVERIFY(seen.types.isEmpty());
            QCOMPARE(record->IndicateurReel(), asked);
            QCOMPARE(record->selected, !wasTicked);
            // An exact comparison is possible because init() has set the clock.
            QCOMPARE(record->DatePtg(), Clock::now());
            QVERIFY(!record->DateDecharg().isValid());
            const QVariantMap stored = storedRow();
            QCOMPARE(stored.value("IndicateurReel").toString(), asked);
            // The stamp of the tap, hour counted from 00.
            QCOMPARE(stored.value("DatePtg").toString(), QString("2020-03-05 00:30:15"));
            QVERIFY(stored.value("DateDecharg").isNull());
        }
    }

    // A tap that cannot be saved is not shown as done.
    void failedSavePutsTheRecordBack() {
        setMode("P");
        loadRecord("P", "P", "2020-03-04 18:00:00");
        // The tap would stamp the record with the clock's 5 March 00:30:15, so finding 4 March
        // 17:00 afterwards proves that the old stamp was put back.
        record->setDatePtg(local(2020, 3, 4, 17, 0));
        // Makes an UPDATE of the table fail while reads go on working, so storedRow() can still be
        // used below.
        query("CREATE TRIGGER refuse_update BEFORE UPDATE ON MB_POINTAGE BEGIN SELECT RAISE(ABORT, 'refus'); "
              "END");
        QVERIFY(box->selected());

        tap();
        // The order counts: the value is put back first, and the error is raised once the box
        // shows the old value again.
        QCOMPARE(seen.types, QStringList({"ptgChange", "ptgHoraireErreur"}));
        QCOMPARE(seen.changes, QList<bool>({true}));
        QVERIFY(box->selected());
        QCOMPARE(seen.error, QString("Le pointage n'a pas pu être enregistré."));
        // The message concerns the presence as a whole, so it must not be tied to the arrival or
        // the departure. That the event came at all is proved by the types checked above.
        QVERIFY(seen.errorHour != HoraireChangeEvent::DEBUT && seen.errorHour != HoraireChangeEvent::FIN);
        QVERIFY(record->selected);
        QCOMPARE(record->IndicateurReel(), QString("P"));
        QCOMPARE(record->DatePtg(), local(2020, 3, 4, 17, 0));
        QCOMPARE(record->DateDecharg(), local(2020, 3, 4, 18, 0));
        QCOMPARE(storedRow().value("IndicateurReel").toString(), QString("P"));
        // A transaction left open by the failed save would also take in the statements that
        // follow, the second tap included.
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());

        // Once the table takes writes again, the same tap goes through.
        query("DROP TRIGGER refuse_update");
        seen = Seen();
        tap();
        QVERIFY(seen.types.isEmpty());
        QVERIFY(!box->selected());
        QCOMPARE(storedRow().value("IndicateurReel").toString(), QString("A"));
    }

    // The read-only connection may be reading the table while a tap writes it.
    void tapSavedDuringAnAsynchronousRead() {
        setMode("P");
        loadRecord("P", "A");
        pointageHandler reader;
        int outcomes = 0;
        QString outcome;
        // Both outcomes are counted, so a read that fails ends the wait below at once and is
        // reported by its type, instead of running into the time limit.
        reader.addEventListener("result", [&](Event& e) {
            ++outcomes;
            outcome = e.type();
        });
        reader.addEventListener("error", [&](Event& e) {
            ++outcomes;
            outcome = e.type();
        });
        // A long read of the same table keeps the read-only connection busy meanwhile.
        bool longReadDone = false;
        // Joins two million generated numbers with the one stored row, which makes the read of
        // MB_POINTAGE last while the tap writes to it.
        sqlHandler::getInstance()->sqlAsynchConnection()->query(
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000000) "
            "SELECT COUNT(*) FROM n, MB_POINTAGE",
            {}, [&](const SqlResult&, const SqlError&) { longReadDone = true; });
        reader.getAsynchPointagesElement("P1", "A1", "E1", QDate(2020, 3, 5));

        tap();
        QVERIFY(seen.types.isEmpty());
        QCOMPARE(storedRow().value("IndicateurReel").toString(), QString("P"));
        // The callbacks write to local variables by reference, so both reads have to finish before
        // this function returns.
        QVERIFY(waitUntil([&] { return longReadDone && outcomes > 0; }));
        QCOMPARE(outcome, QString("result"));
        QCOMPARE(reader.ListePointage.size(), 1);
    }

    // The record starts with 800 and 1700, and debut and fin are what it must hold after the
    // event. An arrival of 815 gives 815 and 1700; type 2 is neither constant and leaves both as
    // they were.
    void hourGoesToItsSetter_data() {
        QTest::addColumn<int>("typeHeure");
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("debut");
        QTest::addColumn<int>("fin");
        QTest::newRow("arrival") << int(HoraireChangeEvent::DEBUT) << 815 << 815 << 1700;
        QTest::newRow("departure") << int(HoraireChangeEvent::FIN) << 1630 << 800 << 1630;
        QTest::newRow("departure cleared") << int(HoraireChangeEvent::FIN) << -1 << 800 << -1;
        QTest::newRow("neither hour") << 2 << 1000 << 800 << 1700;
    }
    void hourGoesToItsSetter() {
        QFETCH(int, typeHeure);
        QFETCH(int, hour);
        QFETCH(int, debut);
        QFETCH(int, fin);
        ptgPresence r;
        // Set directly on the fields, so that the setters run for the event under test only.
        r._heureDebut = at(800);
        r._heureFin = at(1700);
        HoraireChangeEvent click("ptgHoraireClick", at(hour), typeHeure, "A1", "E1", 0, true);
        r.onClick(click);
        QCOMPARE(r.heureDebut(), at(debut));
        QCOMPARE(r.heureFin(), at(fin));

        // Any other event changes nothing.
        Event other("ptgHoraireClick");
        r.onClick(other);
        QCOMPARE(r.heureDebut(), at(debut));
    }

    // The second call repeats the value already set and still raises, hence three events for three
    // calls. The event takes its element code from CodeDiscipline, here D2. Unlike a tap,
    // setSelected() leaves DatePtg unset.
    void setSelectedRaisesEveryTime() {
        auto r = std::make_shared<ptgPresence>();
        r->setCodeActi("A1");
        r->setCodeDiscipline("D2");
        r->setCodeCreneau(3);
        QList<std::tuple<bool, QString, QString, int>> changes;
        r->addEventListener(ptgChangeEvent::ENABLE_CHANGED, [&](Event& e) {
            auto& c = static_cast<ptgChangeEvent&>(e);
            changes.append({c.indice(), c.CodeActi(), c.CodeEle(), c.CodeCreneau()});
        });
        r->setSelected(true);
        QCOMPARE(r->IndicateurReel(), QString("P"));
        QVERIFY(r->selected);
        r->setSelected(true);
        r->setSelected(false);
        QCOMPARE(r->IndicateurReel(), QString("A"));
        QVERIFY(!r->selected);
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes[0], std::make_tuple(true, QString("A1"), QString("D2"), 3));
        QCOMPARE(std::get<0>(changes[2]), false);
        QVERIFY(!r->DatePtg().isValid());
    }

    // Present when the departure is past the slot start plus 15 minutes and the
    // arrival before the slot end less 15 minutes (-1: no hour).
    void presenceFromHours_data() {
        QTest::addColumn<int>("lsheudeb");
        QTest::addColumn<int>("lsheufin");
        QTest::addColumn<int>("debut");
        QTest::addColumn<int>("fin");
        QTest::addColumn<bool>("present");
        // Both limits are strict. For a slot from 900 to 1200 they are 915 and 1145: leaving at
        // 915 is absent and at 916 present, arriving at 1145 is absent and at 1144 present.
        QTest::newRow("departure at the lower limit") << 900 << 1200 << 900 << 915 << false;
        QTest::newRow("departure past the lower limit") << 900 << 1200 << 900 << 916 << true;
        QTest::newRow("arrival at the upper limit") << 900 << 1200 << 1145 << 1230 << false;
        QTest::newRow("arrival before the upper limit") << 900 << 1200 << 1144 << 1230 << true;
        // 950 plus 15 minutes is 1005, not 965 as adding the plain numbers would give.
        QTest::newRow("minutes counted on the clock") << 950 << 1200 << 900 << 1005 << false;
        QTest::newRow("minutes counted on the clock, past") << 950 << 1200 << 900 << 1006 << true;
        // 2350 plus 15 minutes wraps round to 0005, so a departure at 0006 is past the limit and
        // one at 0005 is not.
        QTest::newRow("lower limit past midnight") << 2350 << 0 << -1 << 6 << true;
        QTest::newRow("lower limit past midnight, at it") << 2350 << 0 << -1 << 5 << false;
        QTest::newRow("no departure") << 900 << 1200 << 900 << -1 << false;
        QTest::newRow("no arrival counts as the earliest") << 900 << 1200 << -1 << 1000 << true;
        QTest::newRow("no bounds, both hours") << 0 << 0 << 2330 << 2345 << true;
        QTest::newRow("no bounds, no departure") << 0 << 0 << 800 << -1 << false;
    }
    void presenceFromHours() {
        QFETCH(int, lsheudeb);
        QFETCH(int, lsheufin);
        QFETCH(int, debut);
        QFETCH(int, fin);
        QFETCH(bool, present);
        ptgPresence r;
        r.setLsheudeb(lsheudeb);
        r.setLsheufin(lsheufin);
        r._heureDebut = at(debut);
        r._heureFin = at(fin);
        // Starts from the opposite of the expected value, so a calculation that changed nothing
        // would fail. The listener is added after this call, so the count covers the calculation
        // alone.
        r.setIndicateurReel(present ? "A" : "P");
        int changes = 0;
        r.addEventListener(ptgChangeEvent::ENABLE_CHANGED, [&](Event&) { ++changes; });
        r.calculerIndicateurPrescence();
        QCOMPARE(r.selected, present);
        QCOMPARE(r.IndicateurReel(), QString(present ? "P" : "A"));
        QCOMPARE(changes, 1);
    }
};

POINTAGE_TEST_MAIN(TestPresenceRules)
#include "tst_presencerules.moc"
