/*
 * Enters arrival and departure hours on a record through setHeureDebut and setHeureFin, and
 * compares what its listeners hear, what it holds in memory, what its row holds and how often it
 * was saved. The rules look up the activity and its element or discipline in the local tables, so
 * those rows are written before an hour is entered. States are compared as short texts such as
 * 08:00|17:00|P|now|none, which rowOf turns into the form of the row. The clock must be fixed
 * before the entry, since a stamp counts as "now" only when it equals the clock; listeners and log
 * mark come after the setup so that they see the entry alone.
 */
#include "TestSupport.h"
#include "events/ErreurEvent.h"
#include "events/HoraireChangeEvent.h"
#include "events/ptgChangeEvent.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "platform/Clock.h"
#include "utils/dateutils/DateUtils.h"

namespace {
// The day has to lie within the dates of the activities inserted below, 2026-03-01 to 2026-03-31.
// It also appears as text in the expected message of missingSubItemTakenAsBothHours.
const QDate kDay(2026, 3, 5);

SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr);
    return result;
}

// "HH:mm" on the record's day; the empty text is no hour.
QDateTime hour(const QString& text) {
    if (text.isEmpty())
        return QDateTime();
    return QDateTime(kDay, QTime::fromString(text, "HH:mm"), Qt::LocalTime);
}

QString shown(const QDateTime& h) {
    return h.isValid() ? h.toString("HH:mm") : QString("none");
}

// "now" means exactly equal to the clock, so the clock must be fixed first. Every other valid time
// reads as "earlier", even one that lies ahead.
QString stamp(const QDateTime& d) {
    if (!d.isValid())
        return "none";
    return d == Clock::now() ? "now" : "earlier";
}

// The column holds the stamp as text, so the clock is put in the same text form before comparing.
// The words match those of stamp, which lets memory and row be compared.
QString stampColumn(const QVariant& v) {
    if (v.isNull())
        return "none";
    return v.toString() == DateUtils::stampText(Clock::now()) ? "now" : "earlier";
}

// What the record holds: arrival|departure|entered indicator|entry stamp|unload stamp.
QString memory(const ptg& r) {
    return QStringList({shown(r.heureDebut()), shown(r.heureFin()), r.IndicateurReel(), stamp(r.DatePtg()),
                        stamp(r.DateDecharg())})
        .join("|");
}

// The same, as the record's row holds it (hours as hour numbers, 0 for none).
QString row() {
    const SqlResult result =
        query("SELECT HeureDeb, HeureFin, IndicateurReel, DatePtg, DateDecharg FROM MB_POINTAGE");
    // With no row or several, the text says how many, for example "0 rows". The comparison then
    // fails with that text instead of reading a row that is not there.
    if (result.size() != 1)
        return QString("%1 rows").arg(result.size());
    const SqlRow& r = result.data.first();
    return QStringList({QString::number(r.integer("HeureDeb")), QString::number(r.integer("HeureFin")),
                        r.text("IndicateurReel"), stampColumn(r.value("DatePtg")),
                        stampColumn(r.value("DateDecharg"))})
        .join("|");
}

// The row that a record in this state is saved as.
QString rowOf(const QString& memoryState) {
    // Turns 08:00|none|A|none|earlier into 800|0|A|none|earlier. The colon is removed and the rest
    // read as a number, so 08:00 becomes 0800 and then 800, and 00:01 becomes 1.
    QStringList fields = memoryState.split('|');
    // Only the first two fields are hours. The indicator and the two stamps have the same words in
    // both forms.
    for (int i = 0; i < 2; ++i)
        fields[i] = fields[i] == "none" ? "0" : QString::number(fields[i].remove(':').toInt());
    return fields.join('|');
}

// A statement takes two messages in the log: the heading "Requête :" and then the SQL. The loop
// stops one short of the end, so a heading in last place has no follower to read.
QStringList statementsSince(int before) {
    QStringList out;
    const QStringList lines = applicationLogMessagesSince(before);
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "Requête :")
            out << lines[i + 1];
    return out;
}

// Counts the statements that start by writing MB_POINTAGE. The SELECT of row() and the lookups of
// the rules are logged alike but do not count.
int savesSince(int before) {
    int saves = 0;
    for (const QString& statement : statementsSince(before))
        if (statement.startsWith("UPDATE MB_POINTAGE") || statement.startsWith("INSERT INTO MB_POINTAGE"))
            ++saves;
    return saves;
}

// Everything a record tells its listeners, in order.
struct Recorder {
    QStringList events;
    // The listeners keep a pointer to this Recorder, so it must neither move nor go away while the
    // record can still send events.
    void listen(ptg& r) {
        r.addEventListener("ptgHoraireChange", [this](Event& e) {
            // The cast is not checked: it relies on the event name being used with this one event
            // type.
            auto& change = static_cast<HoraireChangeEvent&>(e);
            events << QString("change %1 %2")
                          .arg(change.typeHeure() == HoraireChangeEvent::DEBUT ? "D" : "F",
                               shown(change.heure()));
        });
        r.addEventListener("ptgHoraireErreur", [this](Event& e) {
            auto& error = static_cast<ErreurEvent&>(e);
            // An error without a message would end in a blank. Trimming it gives plain "erreur F",
            // the form that the tables expect for a departure before an arrival still ahead.
            events << QString("erreur %1 %2")
                          .arg(error.typeHeure() == HoraireChangeEvent::DEBUT ? "D" : "F", error.msgErreur())
                          .trimmed();
        });
        r.addEventListener(ptgChangeEvent::ENABLE_CHANGED, [this](Event& e) {
            events << QString("ptgChange %1").arg(static_cast<ptgChangeEvent&>(e).indice() ? "P" : "A");
        });
    }
};

// One child, one activity of elements, one element E1 of the given kind and
// PtgAuto, and its record of the day with the given hours, already sent
// once (an unload stamp, no entry stamp). Slot bounds 9:00 to 12:00.
std::shared_ptr<ptg> recordOfElement(const QString& typePtg, const QString& ptgAuto, const QString& start,
                                     const QString& end) {
    // IsTap is 0 for an activity whose sub-item is a row of MB_ELEMENT. The discipline test
    // inserts 1 together with a row of MB_DISCIPLINE.
    query("INSERT INTO MB_ACTIVITE (CodeActi, CodeActiEdi, CodePers, DateDebut, DateFin, TypePtg, ordre, "
          "IsTap) "
          "VALUES ('A1', 'A1', 'P1', '2026-03-01', '2026-03-31', 'P', 1, 0)");
    query("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi, TypePtg, PtgAuto, ordre) "
          "VALUES ('E1', 'P1', 'A1', :type, :auto, 1)",
          {{":type", typePtg}, {":auto", ptgAuto}});
    std::shared_ptr<ptg> r;
    // Kind "N" gives a presence record; every other kind gives an hours record. Only the hours
    // record has a PtgAuto of its own, set here to that of the element.
    if (typePtg == "N") {
        r = std::make_shared<ptgPresence>();
    } else {
        auto hours = std::make_shared<ptgHoraire>();
        hours->setPtgAuto(ptgAuto);
        r = hours;
    }
    r->setCodePers("P1");
    r->setCodeActi("A1");
    r->setCodeElement("E1");
    r->setNumeroDossier("D1");
    r->setJour(kDay);
    r->setIndicateurPrevu("P");
    // The record starts as P only when both hours are given. With 08:00 and no departure it starts
    // as A, so a later P comes from the rules.
    r->setIndicateurReel(!start.isEmpty() && !end.isEmpty() ? "P" : "A");
    // Slot bounds are hour numbers: 900 is 9:00 and 1200 is 12:00.
    r->setLsheudeb(900);
    r->setLsheufin(1200);
    // The hours go straight into the fields. The setters would apply the rules under test, send
    // events and save.
    r->_heureDebut = hour(start);
    r->_heureFin = hour(end);
    // 7:00 lies before every clock time used in the tests, the first being 07:30, so this stamp
    // reads as "earlier" until an entry removes it.
    r->setDateDecharg(QDateTime(kDay, QTime(7, 0), Qt::LocalTime));
    pointageHandler store;
    store.setPointage(*r); // inserts the row
    store.setPointage(*r); // and writes the hours and stamps as the record has them
    return r;
}

void clearTables() {
    query("DELETE FROM MB_POINTAGE");
    query("DELETE FROM MB_ELEMENT");
    query("DELETE FROM MB_DISCIPLINE");
    query("DELETE FROM MB_ACTIVITE");
}
} // namespace

class TestHourRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // The stores build their tables.
        elementHandler elements;
        disciplineHandler disciplines;
        activiteHandler activites;
        pointageHandler pointages;
    }
    // Only rows are deleted. The tables are built once in initTestCase and have to stay for all
    // the tests.
    void init() { clearTables(); }
    // QtTest calls this even after a failed comparison has left the test function early, so a
    // fixed clock does not reach the next test.
    void cleanup() { Clock::reset(); }

    // The columns start and end give the record as it stands, which and entered the one call that
    // is made, and the last three what must follow. The clock matters in two ways: accepted hours
    // are stamped with it, and a refusal can depend on whether the arrival has passed.
    void rules_data() {
        QTest::addColumn<QString>("kind");    // "N" presence record, "O" hours record
        QTest::addColumn<QString>("ptgAuto"); // of the element, and of an hours record
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("which"); // "D" the arrival, "F" the departure
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<QString>("after"); // the record afterwards; empty: unchanged
        QTest::addColumn<int>("saves");

        // The texts ending in a colon are followed by the hour that stands in the way, as in "...
        // : 17:00". They must match the application's messages to the letter.
        const QString later = "Veuillez sélectionner une heure de début inférieure à l'heure de fin : ";
        const QString before = "Veuillez sélectionner une heure de fin supérieure à l'heure de début : ";
        const QString clearing = "Vous ne pouvez pas annuler l'heure début avant l'heure de fin.";
        const QString noStart = "Veuillez positionner l'heure de début avant l'heure de fin";
        const QString midnight =
            "L'heure 00:00 ne peut pas être enregistrée : veuillez sélectionner une autre heure.";

        // Presence records: an accepted hour while the other is set stamps the
        // record and works out presence from the hours (bounds 9:15-11:45).
        QTest::newRow("presence: arrival without departure")
            << "N"
            << ""
            << ""
            << ""
            << "07:30"
            << "D"
            << "08:00" << QStringList{"change D 08:00"} << "08:00|none|A|none|earlier" << 1;
        // Now both hours are set: the entry stamp becomes the clock and the unload stamp is
        // removed. The listeners hear the hour first and the presence after it.
        QTest::newRow("presence: departure after arrival")
            << "N"
            << ""
            << "08:00"
            << ""
            << "09:30"
            << "F"
            << "17:00" << QStringList{"change F 17:00", "ptgChange P"} << "08:00|17:00|P|now|none" << 1;
        // Equal hours are accepted. The single moment 10:00 lies between 9:15 and 11:45, which is
        // enough for presence.
        QTest::newRow("presence: departure equal to arrival")
            << "N"
            << ""
            << "10:00"
            << ""
            << "09:30"
            << "F"
            << "10:00" << QStringList{"change F 10:00", "ptgChange P"} << "10:00|10:00|P|now|none" << 1;
        // 17:00 lies after 11:45, so the same equality gives absence here. An arrival tells the
        // presence first and the hour second, the reverse of a departure.
        QTest::newRow("presence: arrival equal to departure")
            << "N"
            << ""
            << "08:00"
            << "17:00"
            << "09:30"
            << "D"
            << "17:00" << QStringList{"ptgChange A", "change D 17:00"} << "17:00|17:00|A|now|none" << 1;
        // At 09:30 the arrival of 10:00 is still ahead, and the error comes without a text. In the
        // next row the clock is at 11:00, and the same entry gets the message with 10:00.
        QTest::newRow("presence: departure before arrival ahead")
            << "N"
            << ""
            << "10:00"
            << ""
            << "09:30"
            << "F"
            << "09:00" << QStringList{"erreur F"} << "" << 0;
        QTest::newRow("presence: departure before past arrival")
            << "N"
            << ""
            << "10:00"
            << ""
            << "11:00"
            << "F"
            << "09:00" << QStringList{"erreur F " + before + "10:00"} << "" << 0;
        QTest::newRow("presence: arrival after departure")
            << "N"
            << ""
            << "08:00"
            << "17:00"
            << "09:30"
            << "D"
            << "18:00" << QStringList{"erreur D " + later + "17:00"} << "" << 0;
        // 00:00 counts as the start of the record's own day and not as its end, so 08:00 is later
        // than this departure and is refused.
        QTest::newRow("presence: departure at midnight refuses any later arrival")
            << "N"
            << ""
            << ""
            << "00:00"
            << "09:30"
            << "D"
            << "08:00" << QStringList{"erreur D " + later + "00:00"} << "" << 0;
        // 00:00 would be stored as 0 and read back as no hour: refused before anything changes.
        QTest::newRow("presence: arrival at midnight")
            << "N"
            << ""
            << ""
            << "17:00"
            << "09:30"
            << "D"
            << "00:00" << QStringList{"erreur D " + midnight} << "" << 0;
        QTest::newRow("hours: arrival at midnight")
            << "O"
            << ""
            << ""
            << ""
            << "09:30"
            << "D"
            << "00:00" << QStringList{"erreur D " + midnight} << "" << 0;
        // Midnight is refused before the hours are compared: the message is the one about 00:00,
        // and the hour is not corrected to 23:01.
        QTest::newRow("hours: departure at midnight")
            << "O"
            << ""
            << "23:00"
            << ""
            << "23:30"
            << "F"
            << "00:00" << QStringList{"erreur F " + midnight} << "" << 0;
        // The first minute that can be kept: it is stored as 1, which differs from the 0 that
        // means no hour.
        QTest::newRow("hours: arrival at 00:01")
            << "O"
            << ""
            << ""
            << ""
            << "09:30"
            << "D"
            << "00:01" << QStringList{"change D 00:01", "change D 00:01"} << "00:01|none|P|now|none" << 2;
        // Taking the departure away is an accepted entry: it is stamped and saved, and with one
        // hour left the presence goes back to A.
        QTest::newRow("presence: clearing the departure")
            << "N"
            << ""
            << "08:00"
            << "17:00"
            << "09:30"
            << "F"
            << "" << QStringList{"change F none", "ptgChange A"} << "08:00|none|A|now|none" << 1;
        QTest::newRow("presence: clearing the arrival under a departure")
            << "N"
            << ""
            << "08:00"
            << "17:00"
            << "09:30"
            << "D"
            << "" << QStringList{"erreur D " + clearing} << "" << 0;
        // PtgAuto F on the element allows a departure to stand alone. The arrival can then be
        // cleared, and the record stays present on its departure of 17:00.
        QTest::newRow("presence: clearing the arrival, departure-only element")
            << "N"
            << "F"
            << "08:00"
            << "17:00"
            << "09:30"
            << "D"
            << "" << QStringList{"ptgChange P", "change D none"} << "none|17:00|P|now|none" << 1;
        QTest::newRow("presence: departure without arrival")
            << "N"
            << ""
            << ""
            << ""
            << "09:30"
            << "F"
            << "17:00" << QStringList{"erreur F " + noStart} << "" << 0;
        // There is no departure to clear, yet the entry gets the same refusal as 17:00 did above:
        // the missing arrival decides, not the hour entered.
        QTest::newRow("presence: clearing the departure without arrival")
            << "N"
            << ""
            << ""
            << ""
            << "09:30"
            << "F"
            << "" << QStringList{"erreur F " + noStart} << "" << 0;

        // Hours records: an accepted hour is saved twice and told twice; a
        // refused one is replaced by the nearest acceptable one.
        QTest::newRow("hours: arrival told twice")
            << "O"
            << ""
            << ""
            << ""
            << "07:30"
            << "D"
            << "08:00" << QStringList{"change D 08:00", "change D 08:00"} << "08:00|none|P|now|none" << 2;
        // Listeners of an hours record hear no ptgChange in these rows; its indicator shows only
        // in the state compared afterwards.
        QTest::newRow("hours: departure told twice")
            << "O"
            << ""
            << "08:00"
            << ""
            << "09:30"
            << "F"
            << "17:00" << QStringList{"change F 17:00", "change F 17:00"} << "08:00|17:00|P|now|none" << 2;
        // 18:00 is later than the departure of 17:00 and becomes 16:59, one minute before it. The
        // corrected hour is told before the error and, unlike an accepted one, is told and saved
        // once.
        QTest::newRow("hours: arrival after departure corrected")
            << "O"
            << ""
            << ""
            << "17:00"
            << "09:30"
            << "D"
            << "18:00" << QStringList{"change D 16:59", "erreur D " + later + "17:00"}
            << "16:59|17:00|P|now|none" << 1;
        // 09:00 becomes 10:01, one minute after the arrival. The record is changed and saved even
        // though the listeners are also told of an error, here without a text because 10:00 is
        // still ahead.
        QTest::newRow("hours: departure before arrival ahead corrected")
            << "O"
            << ""
            << "10:00"
            << ""
            << "09:30"
            << "F"
            << "09:00" << QStringList{"change F 10:01", "erreur F"} << "10:00|10:01|P|now|none" << 1;
        QTest::newRow("hours: departure before past arrival corrected")
            << "O"
            << ""
            << "10:00"
            << ""
            << "11:00"
            << "F"
            << "09:00" << QStringList{"change F 10:01", "erreur F " + before + "10:00"}
            << "10:00|10:01|P|now|none" << 1;
        // With PtgAuto O, clearing the departure takes the indicator to A although the arrival
        // remains.
        QTest::newRow("hours: arrival-only element, clearing the departure")
            << "O"
            << "O"
            << "08:00"
            << "17:00"
            << "09:30"
            << "F"
            << "" << QStringList{"change F none", "change F none"} << "08:00|none|A|now|none" << 2;
        QTest::newRow("hours: departure-only element, clearing the arrival")
            << "O"
            << "F"
            << "08:00"
            << "17:00"
            << "09:30"
            << "D"
            << "" << QStringList{"change D none", "change D none"} << "none|17:00|A|now|none" << 2;
        // The same clearing with an empty PtgAuto leaves the indicator at P, so the one remaining
        // arrival still counts as entered.
        QTest::newRow("hours: both hours entered, clearing the departure")
            << "O"
            << ""
            << "08:00"
            << "17:00"
            << "09:30"
            << "F"
            << "" << QStringList{"change F none", "change F none"} << "08:00|none|P|now|none" << 2;
        // A refused clearing has no nearest hour to offer, so unlike the corrected entries above
        // it leaves the hours record unchanged and unsaved.
        QTest::newRow("hours: clearing the arrival under a departure")
            << "O"
            << ""
            << "08:00"
            << "17:00"
            << "09:30"
            << "D"
            << "" << QStringList{"erreur D " + clearing} << "" << 0;
    }

    void rules() {
        QFETCH(QString, kind);
        QFETCH(QString, ptgAuto);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, now);
        QFETCH(QString, which);
        QFETCH(QString, entered);
        QFETCH(QStringList, events);
        QFETCH(QString, after);
        QFETCH(int, saves);

        const auto r = recordOfElement(kind, ptgAuto, start, end);
        Clock::set(hour(now));
        const QString memoryBefore = memory(*r);
        // Checks the setup before anything is entered: memory and row agree, so a difference found
        // at the end comes from the entry.
        QCOMPARE(row(), rowOf(memoryBefore));
        Recorder recorder;
        recorder.listen(*r);
        // Taken after the setup, whose two calls of setPointage would otherwise be counted as
        // saves of the entry.
        const int mark = applicationLogMessages().size();

        if (which == "D")
            r->setHeureDebut(hour(entered));
        else
            r->setHeureFin(hour(entered));

        // A refused hour leaves a presence record as it was, in memory and in its row.
        const QString expected = after.isEmpty() ? memoryBefore : after;
        QCOMPARE(recorder.events, events);
        QCOMPARE(memory(*r), expected);
        QCOMPARE(savesSince(mark), saves);
        QCOMPARE(row(), rowOf(expected));
    }

    // An entry the database refuses puts the record back as stored, tells
    // the stored hour and the not-saved message; a presence record its tick.
    void aRefusedSavePutsTheRecordBack_data() {
        const QString notSaved = "Le pointage n'a pas pu être enregistré.";
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<QStringList>("events");
        // The departure rule tells its listeners before it saves. When the save fails they have
        // already heard 17:00 and P, so A and the empty departure must follow to take both back.
        QTest::newRow("presence: departure, present from the hours")
            << "N"
            << "08:00"
            << ""
            << "F"
            << "17:00"
            << QStringList{"change F 17:00", "ptgChange P", "ptgChange A", "change F none",
                           "erreur F " + notSaved};
        // The 08:00 is not told at all, since the save fails first. The listeners hear only the
        // stored hour, none, and the message.
        QTest::newRow("hours: arrival") << "O"
                                        << ""
                                        << ""
                                        << "D"
                                        << "08:00" << QStringList{"change D none", "erreur D " + notSaved};
        // The refusal of 18:00 is told, but the corrected 16:59 is not, because it could not be
        // saved. The arrival goes back to none, as stored.
        QTest::newRow("hours: arrival after departure, corrected")
            << "O"
            << ""
            << "17:00"
            << "D"
            << "18:00"
            << QStringList{
                   "erreur D Veuillez sélectionner une heure de début inférieure à l'heure de fin : 17:00",
                   "change D none", "erreur D " + notSaved};
    }
    void aRefusedSavePutsTheRecordBack() {
        QFETCH(QString, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, which);
        QFETCH(QString, entered);
        QFETCH(QStringList, events);
        const auto r = recordOfElement(kind, "", start, end);
        Clock::set(hour("09:30"));
        const QString before = memory(*r);
        Recorder recorder;
        recorder.listen(*r);
        // SQLite now refuses each write on this connection but still answers reads, so the rules
        // find the element as usual and only the save fails.
        query("PRAGMA query_only = 1");
        if (which == "D")
            r->setHeureDebut(hour(entered));
        else
            r->setHeureFin(hour(entered));
        // Switched back before the comparisons. A failing QCOMPARE leaves the function at once,
        // and the connection would then stay read-only for the tests that follow.
        query("PRAGMA query_only = 0");
        QCOMPARE(recorder.events, events);
        QCOMPARE(memory(*r), before);
        QCOMPARE(row(), rowOf(before));
        // The tick was set when the presence was told as P, so it has to be taken back along with
        // the hour.
        if (kind == "N")
            QVERIFY(!std::static_pointer_cast<ptgPresence>(r)->isSelected());
    }

    // The base departure rule tells its listeners before it stamps and
    // saves; the arrival rule after.
    void presenceEventsAgainstTheSave() {
        const auto r = recordOfElement("N", "", "08:00", "");
        Clock::set(hour("09:30"));
        QStringList seen;
        // The listener reads the row at the moment of the event, which shows whether the save has
        // already happened.
        r->addEventListener("ptgHoraireChange", [&](Event&) { seen << stamp(r->DatePtg()) + " " + row(); });
        r->setHeureFin(hour("17:00"));
        r->setHeureDebut(hour("08:30"));
        // At the departure event the row still has 800 and 0 and there is no entry stamp, so the
        // save is yet to come. At the arrival event the row already has 830, so the save is done.
        QCOMPARE(seen, QStringList({"none 800|0|A|none|earlier", "now 830|1700|P|now|none"}));
    }

    // A departure without arrival sets the entered indicator of an hours
    // record in memory only; its next save takes it to the table.
    void hoursDepartureWithoutArrivalKeepsItsIndicator() {
        const auto r = recordOfElement("O", "", "", "");
        Clock::set(hour("09:30"));
        Recorder recorder;
        recorder.listen(*r);
        const int mark = applicationLogMessages().size();
        r->setHeureFin(hour("17:00"));
        QCOMPARE(recorder.events,
                 QStringList({"erreur F Veuillez positionner l'heure de début avant l'heure de fin"}));
        // The refused 17:00 is not kept and both hours stay none. Only the indicator has moved,
        // from the A that the record was built with to P.
        QCOMPARE(memory(*r), QString("none|none|P|none|earlier"));
        QCOMPARE(savesSince(mark), 0);
        QCOMPARE(row(), QString("0|0|A|none|earlier"));
        r->setHeureDebut(hour("08:00"));
        QCOMPARE(row(), QString("800|0|P|now|none"));
    }

    // The clearing of an arrival is judged by the element's PtgAuto; the
    // indicator of an hours record by its own, which a record of the
    // synchronous reader leaves empty.
    void clearingJudgedByTheElement() {
        const auto r = recordOfElement("O", "F", "08:00", "17:00");
        // Makes the two settings differ: the element keeps F, and the record now has an empty one.
        std::static_pointer_cast<ptgHoraire>(r)->setPtgAuto("");
        Clock::set(hour("09:30"));
        Recorder recorder;
        recorder.listen(*r);
        r->setHeureDebut(QDateTime());
        QCOMPARE(recorder.events, QStringList({"change D none", "change D none"}));
        // The element's F lets the arrival be cleared, while the record's own empty PtgAuto keeps
        // the indicator at P. In rules_data, where both are F, the same clearing ends in A.
        QCOMPARE(memory(*r), QString("none|17:00|P|now|none"));
        QCOMPARE(row(), QString("0|1700|P|now|none"));
    }

    // The record of a discipline finds its sub-item by the discipline's code
    // (not the element's) and its slot.
    void disciplineFoundByCodeAndSlot() {
        query("INSERT INTO MB_ACTIVITE (CodeActi, CodeActiEdi, CodePers, DateDebut, DateFin, TypePtg, ordre, "
              "IsTap) VALUES ('T1', 'T1', 'P1', '2026-03-01', '2026-03-31', 'P', 1, 1)");
        // PtgAuto F is what makes the result tell: the arrival can be cleared only if this row is
        // found.
        query("INSERT INTO MB_DISCIPLINE (CodeDiscipline, CodePers, CodeActi, TypePtg, PtgAuto, ordre) "
              "VALUES ('D1', 'P1', 'T1', 'N', 'F', 1)");
        auto r = std::make_shared<ptgPresence>();
        r->setCodePers("P1");
        r->setCodeActi("T1");
        // No element E9 exists, so a lookup by the element's code would find nothing.
        r->setCodeElement("E9");
        r->setCodeDiscipline("D1");
        r->setCodeCreneau(2);
        r->setNumeroDossier("D1");
        r->setJour(kDay);
        r->setLsheudeb(900);
        r->setLsheufin(1200);
        r->_heureDebut = hour("08:00");
        r->_heureFin = hour("17:00");
        pointageHandler().setPointage(*r);
        Clock::set(hour("09:30"));
        Recorder recorder;
        recorder.listen(*r);
        r->setHeureDebut(QDateTime());
        // Had the discipline not been found, the record would be judged as one with two hours and
        // the listeners would hear an error instead.
        QCOMPARE(recorder.events, QStringList({"ptgChange P", "change D none"}));
        QVERIFY(r->heureDebut().isNull());
    }

    // Without its activity in the local tables a record is judged as one
    // whose two hours are entered, and the lookup failure is logged.
    void missingSubItemTakenAsBothHours() {
        const auto r = recordOfElement("N", "F", "08:00", "17:00");
        // The element row stays in place with its F, which would allow the clearing. Without the
        // activity it is not reached, so the clearing is refused.
        query("DELETE FROM MB_ACTIVITE");
        Clock::set(hour("09:30"));
        Recorder recorder;
        recorder.listen(*r);
        const int mark = applicationLogMessages().size();
        r->setHeureDebut(QDateTime());
        QCOMPARE(recorder.events,
                 QStringList({"erreur D Vous ne pouvez pas annuler l'heure début avant l'heure de fin."}));
        // The message lists person, activity, element, slot and day. The slot is 0 because
        // recordOfElement sets none.
        QVERIFY(applicationLogMessagesSince(mark).contains(
            "Sous-élément introuvable pour le pointage : P1 / A1 / E1 / 0 / 2026-03-05"));
    }
};

POINTAGE_TEST_MAIN(TestHourRules)
#include "tst_hourrules.moc"
