/*
 * Feeds small hand-built records to the decoders of server answers and checks whether each text
 * comes back null or merely empty. A table pairs a field name with a function that decodes a
 * record and picks that field, so one test body serves all the decoders listed. Two further tests
 * follow the texts onwards: the reader used for loads, where the difference is dropped on purpose,
 * and the two value stores, where the empty text has to reach the table unchanged.
 */
#include "AnswerFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "handler/ServerAnswer.h"
#include "handler/restrictionDateHandler.h"
#include "handler/restrictionHandler.h"
#include "model/WebServices/ErreursTraitementPointages.h"
#include "model/WebServices/MbPointageErreur.h"
#include "model/WebServices/MobileParametreResponse.h"
#include "model/WebServices/MobileRestrictionDateResponse.h"
#include "model/WebServices/TraitePointagesResponse.h"
#include "model/critere.h"
#include "model/infosComp.h"
#include "model/restriction.h"
#include "model/restrictionDate.h"
#include "model/structInfosComp.h"
#include "platform/SoapNode.h"
#include "platform/XmlElements.h"

#include <functional>

// One rule for the texts of every answer decoder: an element present but
// empty reads as the empty text, an absent one as no text.
namespace {
using Reader = std::function<QString(const SoapNode&)>;

// A record with one field, empty or left out.
SoapNode record(const QString& field, bool present) {
    // Both %1 marks take the field name, so "Nom" gives <Nom></Nom>.
    const QString inner = present ? QString("<%1></%1>").arg(field) : QString();
    // The child Autre is there in both cases, so leaving the field out still gives a record with
    // content and not an empty element.
    const XmlElement element = xmlElement(
        QString("<rec xmlns=\"Tovak:Kalvoro:ServicesKalvoro\"><Autre>x</Autre>%1</rec>").arg(inner));
    return SoapNode(element, XmlName{}, nullptr);
}

// A query without a result counts as 0, so a comparison with 1 fails plainly instead of reading
// past the end of the list.
int count(const QString& sql) {
    return unloadQuery(sql).data.value(0).value(0).toInt();
}
} // namespace

// QtTest keeps the column values by their meta type, so addColumn and QFETCH need Reader declared.
// The macro specialises a Qt template and has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Reader)

class TestAnswerTexts : public QObject {
    Q_OBJECT

private slots:
    // The field name must be the one that the reader picks. With another name the record would
    // lack the field in both cases, and the check of the empty element would fail.
    void emptyIsTheEmptyTextAbsentIsNone_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<Reader>("read");
        QTest::newRow("settings TypePtg")
            << "TypePtg"
            << Reader([](const SoapNode& n) { return MobileParametreResponse::fromSoap(n).TypePtg; });
        QTest::newRow("criterion Libelle")
            << "Libelle" << Reader([](const SoapNode& n) { return critere::fromSoap(n)->Libelle(); });
        QTest::newRow("criterion value TypePtg")
            << "TypePtg" << Reader([](const SoapNode& n) { return restriction::fromSoap(n)->TypePtg; });
        QTest::newRow("value of a day TypePtg") << "TypePtg" << Reader([](const SoapNode& n) {
            return MobileRestrictionDateResponse::valueFromSoap(n)->TypePtg;
        });
        QTest::newRow("value of a day LibelleRestri") << "LibelleRestri" << Reader([](const SoapNode& n) {
            return MobileRestrictionDateResponse::valueFromSoap(n)->LibelleRestri;
        });
        QTest::newRow("information kind Libelle")
            << "Libelle" << Reader([](const SoapNode& n) { return structInfosComp::fromSoap(n)->Libelle; });
        QTest::newRow("information line Value")
            << "Value" << Reader([](const SoapNode& n) { return infosComp::fromSoap(n)->Value; });
        QTest::newRow("error part LibelleErreur")
            << "LibelleErreur"
            << Reader([](const SoapNode& n) { return MbPointageErreur::fromSoap(n).LibelleErreur; });
        QTest::newRow("unloading answer CodeRetour")
            << "CodeRetour"
            << Reader([](const SoapNode& n) { return TraitePointagesResponse::fromSoap(n).CodeRetour; });
        QTest::newRow("refused record NomIndividu")
            << "NomIndividu"
            << Reader([](const SoapNode& n) { return ErreursTraitementPointages::fromSoap(n).NomIndividu; });
        // This reader goes to the XML element directly, past the decoding of SoapNode, and must
        // still follow the same rule.
        QTest::newRow("answer read as XML")
            << "NomFichier"
            << Reader([](const SoapNode& n) { return XmlElements::childText(n.element(), "NomFichier"); });
    }
    void emptyIsTheEmptyTextAbsentIsNone() {
        QFETCH(QString, field);
        QFETCH(Reader, read);
        const QString empty = read(record(field, true));
        // Qt holds a null QString equal to an empty one, so the QCOMPARE below would accept an
        // absent text as well. Only isNull tells the two apart.
        QVERIFY2(!empty.isNull(), "an empty element read as no text");
        QCOMPARE(empty, QString(""));
        QVERIFY2(read(record(field, false)).isNull(), "an absent element read as a text");
    }

    // The records of a load read an absent field as the empty text, as their
    // tables expect (NOT NULL columns).
    void loadRecordsReadAbsentAsEmpty() {
        QCOMPARE(ServerAnswer::text(record("Nom", true).element(), "Nom"), QString(""));
        // The check is on isNull for the same reason: comparing with the empty text would also
        // pass for a null.
        QVERIFY(!ServerAnswer::text(record("Nom", false).element(), "Nom").isNull());
    }

    // The same empty element is stored alike by the criterion values and by
    // the values of a day: the empty text, not NULL.
    void anEmptyKindIsStoredAsTheEmptyTextByBothStores() {
        restrictionHandler values;
        restrictionDateHandler days;
        // One node feeds both decoders, so a difference between the two rows can only come from a
        // decoder or a store.
        SoapNode node = record("TypePtg", true);
        std::shared_ptr<restriction> value = restriction::fromSoap(node);
        // The node holds no codes and no label, which therefore decode as no text. They are filled
        // in by hand, leaving TypePtg as the one text taken from the answer.
        value->CodeCri = "GRP";
        value->CodeRestri = "A";
        value->CodeRestriEdi = "A";
        value->LibelleRestri = "Groupe A";
        QVERIFY(values.setRestriction(*value));
        std::shared_ptr<restrictionDate> day = MobileRestrictionDateResponse::valueFromSoap(node);
        day->CodeCri = "GRP";
        day->CodeRestri = "A";
        day->CodeRestriEdi = "A";
        day->LibelleRestri = "Groupe A";
        // A value of a day also belongs to a date, which the node does not carry either.
        day->setDateSel("2027-01-04");
        QVERIFY(days.setRestriction(*day));
        // In SQL a NULL is not equal to '', so a row stored with NULL would not be counted. A
        // count of 1 thus proves the empty text.
        QCOMPARE(count("SELECT count(*) FROM MB_RESTRICTION WHERE TypePtg = ''"), 1);
        QCOMPARE(count("SELECT count(*) FROM MB_RESTRICTION_DATE WHERE TypePtg = ''"), 1);
    }
};

POINTAGE_TEST_MAIN(TestAnswerTexts)
#include "tst_answertexts.moc"
