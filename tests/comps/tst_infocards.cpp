/*
 * Fills the three kinds of info card with small blocks of data and checks their text, their row
 * layout and their painted shape. block() builds the data and setInfo() puts it into a card,
 * before the card is shown. Two of the cards show only the first value of a block, while the grid
 * makes a row for each value. A second setInfo() replaces what the first one left.
 */
#include "TestSupport.h"
#include "comps/InfoGrille.h"
#include "comps/InfoMulti.h"
#include "comps/RoundedRect.h"
#include "comps/infoSimple.h"

#include <QLabel>

namespace {
// Each value becomes a separate line object, in the order given. An empty list gives a block that
// has a title and no lines.
infosCompGraph block(const QString& type, const QString& title, const QStringList& values) {
    infosCompGraph graph;
    graph.type = type;
    graph.libelle = title;
    for (const QString& value : values) {
        auto line = std::make_shared<infosComp>();
        line->Value = value;
        graph.lstInfosComp.append(line);
    }
    return graph;
}

// Returns the texts in row order, so that one comparison covers number, order and content.
QStringList rowTexts(const InfoGrille& card) {
    QStringList texts;
    for (auto* row : card.rows())
        texts << row->text();
    return texts;
}
} // namespace

class TestInfoCards : public QObject {
    Q_OBJECT
private slots:
    // Filled right after construction, before it is shown, as the screen does.
    void threeLinesInEachCard_data() {
        QTest::addColumn<QString>("type");
        QTest::newRow("LIBELL") << "LIBELL";
        QTest::newRow("MULTI") << "MULTI";
        QTest::newRow("GRILLE") << "GRILLE";
    }
    void threeLinesInEachCard() {
        QFETCH(QString, type);
        const infosCompGraph info = block(type, "Allergies", {"Arachide", "Gluten", "Lait"});
        std::unique_ptr<InfoCard> card;
        if (type == "LIBELL")
            card = std::make_unique<infoSimple>();
        else if (type == "MULTI")
            card = std::make_unique<InfoMulti>();
        else
            card = std::make_unique<InfoGrille>();
        card->setInfo(info);
        // The card adds " : " to the title it is given, so "Allergies" becomes "Allergies : ".
        QCOMPARE(card->findChild<QLabel*>("lblTitle")->text(), QString("Allergies : "));
        // The cast succeeds only for the grid, and so picks the row checks over the single-value
        // check.
        if (auto* grid = dynamic_cast<InfoGrille*>(card.get())) {
            QCOMPARE(rowTexts(*grid), QStringList({"Arachide", "Gluten", "Lait"}));
            for (auto* row : grid->rows())
                QCOMPARE(row->height(), 30);
            // The size hint is read after filling, so it can take the three rows into account.
            card->resize(300, card->sizeHint().height());
            card->show();
            QVERIFY(QTest::qWaitForWindowExposed(card.get()));
            // Rows touch: no space between them, first line on top, all shown.
            const auto rows = grid->rows();
            // Each row is 30 px high, so tops that lie 30 px apart leave no gap.
            QCOMPARE(rows[1]->y() - rows[0]->y(), 30);
            QCOMPARE(rows[2]->y() - rows[1]->y(), 30);
            // Three rows of 30 px need 90 px to be seen in full.
            QVERIFY(grid->lstValue->height() >= 90);
        } else {
            // Three values went in and only the first is shown.
            QCOMPARE(card->findChild<QLabel*>("lblValue")->text(), QString("Arachide"));
        }
        // The parts and their corners.
        auto* background = card->findChild<RoundedRect*>("background");
        auto* entete = card->findChild<RoundedRect*>("entete");
        QVERIFY(background && entete);
        QCOMPARE(background->topRadius(), 10);
        QCOMPARE(background->bottomRadius(), 10);
        QCOMPARE(entete->topRadius(), 10);
        // The header band is rounded at the top, like the background, and square below, where it
        // meets the body.
        QCOMPARE(entete->bottomRadius(), 0);
    }

    // Server text is never read as markup; a block without lines shows nothing.
    void plainTextAndEmptyBlocks() {
        infoSimple simple;
        simple.setInfo(block("LIBELL", "<b>Note</b>", {"<i>a</i> & b"}));
        // A QLabel guesses the format by default and would turn the tags into styling. PlainText
        // keeps them as typed characters.
        QCOMPARE(simple.lblTitle->textFormat(), Qt::PlainText);
        QCOMPARE(simple.lblValue->textFormat(), Qt::PlainText);
        QCOMPARE(simple.lblValue->text(), QString("<i>a</i> & b"));
        InfoMulti multi;
        multi.setInfo(block("MULTI", "Vide", {}));
        // In Qt a null QString equals an empty one, so either passes.
        QCOMPARE(multi.lblValue->text(), QString());
        QCOMPARE(multi.lblTitle->text(), QString("Vide : "));
        QVERIFY(multi.lblValue->wordWrap());
        InfoGrille grid;
        grid.setInfo(block("GRILLE", "Tel", {"01", "02"}));
        // The same card is filled again, now without lines: the rows for "01" and "02" must go.
        grid.setInfo(block("GRILLE", "Tel", {}));
        QVERIFY(grid.rows().isEmpty());
    }

    // The card paints its rounded background and header band.
    void drawsItsParts() {
        InfoMulti card;
        card.setInfo(
            block("MULTI", "Remarques", {"Une remarque assez longue pour passer à la ligne suivante"}));
        // The label wraps, so the height depends on the width. heightForWidth() gives -1 when a
        // widget has no such rule, and the size hint is used instead.
        card.resize(260, card.heightForWidth(260) > 0 ? card.heightForWidth(260) : card.sizeHint().height());
        // grab() renders the card without showing it on the screen.
        const QImage image = card.grab().toImage();
        // Rounded corner left to what is behind, header band green, body grey.
        QVERIFY(QColor(image.pixel(0, 0)) != card.enteteFill);
        QVERIFY(QColor(image.pixel(0, 0)) != card.backgroundFill);
        // Halfway across, 3 px from the edge, the sample is clear of the 10 px corners: the top
        // one falls in the band, the bottom one in the body.
        QCOMPARE(QColor(image.pixel(card.width() / 2, 3)), card.enteteFill);
        QCOMPARE(QColor(image.pixel(card.width() / 2, card.height() - 3)), card.backgroundFill);
    }
};

POINTAGE_TEST_MAIN(TestInfoCards)
#include "tst_infocards.moc"
