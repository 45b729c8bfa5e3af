/*
 * Stores counts of criterion values for days of January 2027 and checks how they are summed over a
 * period, updated, cleared and refused. Values built by one helper go in through the store, and
 * what comes out is compared as joined text, either from the store's own lists or from the table
 * by SQL. The table is dropped before each test, so row order and counts depend on that test
 * alone.
 */
#include "SqlRows.h"
#include "TestSupport.h"

#include "handler/restrictionDateHandler.h"
#include "handler/sqlHandler.h"
#include "utils/dateutils/DateUtils.h"

// The store of criterion values per day: one row per value and day, summed
// over a period, a period cleared before each exchange.
namespace {
QDateTime day(int d) {
    return QDateTime(QDate(2027, 1, d), QTime(0, 0));
}

// Type and order are the same for all values, so two of them differ only by what the caller
// passes. The exchange code is derived from the code: "V" gives "V-edi".
restrictionDate value(const QString& cri, const QString& code, const QString& label, int d, int total) {
    restrictionDate v;
    v.CodeCri = cri;
    v.CodeRestri = code;
    v.CodeRestriEdi = code + "-edi";
    v.LibelleRestri = label;
    v.TypePtg = "P";
    v.ordre = 1;
    v.setDateSel(day(d));
    v.total = total;
    return v;
}

// The last field tells whether the value has a valid day. For a sum it is expected to be 0,
// because a total over several days belongs to none of them.
QStringList sums(const QList<std::shared_ptr<restrictionDate>>& list) {
    QStringList out;
    for (const auto& v : list)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(v->CodeRestri, v->CodeRestriEdi, v->LibelleRestri)
                   .arg(v->total)
                   .arg(v->DateSel().isValid());
    return out;
}
} // namespace

class TestRestrictionDateHandler : public QObject {
    Q_OBJECT
private slots:
    void init() {
        restrictionDateHandler store;
        store.supprimerTable();
    }

    void tableAsDefined() {
        restrictionDateHandler store;
        QCOMPARE(store.nameDB, QString("MB_RESTRICTION_DATE"));
        QCOMPARE(rows("SELECT name, type, \"notnull\" FROM pragma_table_info('MB_RESTRICTION_DATE')"),
                 QStringList({"id|INTEGER|1", "CodeCri|TEXT|1", "CodeRestri|TEXT|1", "CodeRestriEdi|TEXT|1",
                              "LibelleRestri|TEXT|0", "DateSel|TEXT|1", "total|INTEGER|0", "TypePtg|TEXT|0",
                              "ordre|INTEGER|0"}));
        // The index is not unique, so the database itself does not prevent two rows for the same
        // value and day. Keeping to one row is up to the store's lookup before it writes.
        QCOMPARE(rows("SELECT name, \"unique\" FROM pragma_index_list('MB_RESTRICTION_DATE')"),
                 QStringList({"idx_res_cri_jour|0"}));
    }

    void totalsSummedPerValueOverThePeriod() {
        restrictionDateHandler store;
        for (const restrictionDate& v :
             {value("GRP", "V", "B", 3, 4), value("GRP", "V", "B", 4, 0), value("GRP", "V", "B", 5, 6),
              value("GRP", "W", "A", 4, 2), value("GRP", "V", "B", 6, 100), value("ACT", "V", "B", 4, 50)})
            QVERIFY(store.setRestriction(v));
        // V adds up to 4 + 0 + 6 = 10, so both end days count; the 100 of the 6th and the 50 of
        // the other criterion stay out. W comes first although it was stored after V and its code
        // sorts later: its label A precedes B.
        QCOMPARE(sums(store.getRestrictionsDates("GRP", day(3), day(5))),
                 QStringList({"W|W-edi|A|2|0", "V|V-edi|B|10|0"}));
        // The day of a date is its local day, whatever its time.
        QCOMPARE(sums(store.getRestrictionsDates("GRP", day(6).addSecs(23 * 3600), day(6).addSecs(3600))),
                 QStringList({"V|V-edi|B|100|0"}));

        // Clearing the 3rd to the 5th leaves the 6th and the other criterion.
        QVERIFY(store.remRestriction("GRP", day(3), day(5)));
        // Six rows went in and four of them, V on three days and W on the 4th, were of GRP within
        // the period. The two left appear in the order they were stored.
        QCOMPARE(rows("SELECT CodeCri, DateSel, total FROM MB_RESTRICTION_DATE ORDER BY id"),
                 QStringList({"GRP|2027-01-06|100", "ACT|2027-01-04|50"}));
    }

    void valueOfADayUpdated() {
        restrictionDateHandler store;
        store.setRestriction(value("GRP", "V", "B", 3, 4));
        // Same criterion, code, label and day as the stored row, so this one is an update. The
        // exchange code and the order are changed too, which shows that they are written but not
        // used to find the row.
        restrictionDate again = value("GRP", "V", "B", 3, 7);
        again.CodeRestriEdi = "V2";
        again.ordre = 5;
        store.setRestriction(again);
        QCOMPARE(rows("SELECT CodeRestriEdi, total, ordre FROM MB_RESTRICTION_DATE"),
                 QStringList({"V2|7|5"}));

        // A value without label matches no row: it is added, then updates
        // every row of its code on that day.
        restrictionDate unlabelled = value("GRP", "V", QString(), 3, 9);
        store.setRestriction(unlabelled);
        // The labelled row keeps its 7. In SQL a comparison with NULL is never true, so the lookup
        // with a null label does not find it.
        QCOMPARE(rows("SELECT LibelleRestri, total FROM MB_RESTRICTION_DATE ORDER BY id"),
                 QStringList({"B|7", "NULL|9"}));

        // Two rows now have the code V, and the one returned is the labelled row that was stored
        // first. For an unknown code the result is empty, so callers must test it.
        auto first = store.getRestriction("GRP", "V");
        QVERIFY(first);
        QCOMPARE(first->LibelleRestri, QString("B"));
        QCOMPARE(first->DateSel(), day(3));
        QVERIFY(!store.getRestriction("GRP", "X"));
    }

    void aValueWithoutDayIsRefused() {
        restrictionDateHandler store;
        restrictionDate v = value("GRP", "V", "B", 3, 4);
        v.setDateSel(QDateTime());
        // The call returns true although nothing is stored: DateSel is declared NOT NULL and an
        // invalid date has no day to give. The return value does not tell that a value was lost,
        // so the count is what matters.
        QVERIFY(store.setRestriction(v));
        QCOMPARE(run("SELECT COUNT(*) AS n FROM MB_RESTRICTION_DATE").data.first().integer("n"), 0);
    }

    void dateFromItsFirstThreeNumbers() {
        // Only the year, month and day are read. The time and the Z are ignored, so the result is
        // local midnight and is not shifted from UTC.
        QCOMPARE(restrictionDateHandler::getDate("2027-01-04T00:00:00Z"), day(4));
        QCOMPARE(restrictionDateHandler::getDate("le 2027/1/5"), day(5));
        // Two numbers are too few for a date, and the result is an invalid QDateTime rather than a
        // guessed first of the month.
        QVERIFY(!restrictionDateHandler::getDate("2027-01").isValid());
    }
};

POINTAGE_TEST_MAIN(TestRestrictionDateHandler)
#include "tst_restrictiondatehandler.moc"
