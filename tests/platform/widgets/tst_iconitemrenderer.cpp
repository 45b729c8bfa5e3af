/*
 * Binds an icon row to a day object and checks that it shows the day's label, message and
 * decorator, follows changes to that day, and lets go of it when bound to another or destroyed.
 * makeRow() supplies functions that read each part from the item, plus one that names the object
 * to listen to.
 */
#include "TestSupport.h"

#include "events/PropertyChangeEvent.h"
#include "model/fichier.h"
#include "platform/widgets/IconItemRenderer.h"

// The icon row of the day list and of the criterion steps.
namespace {
// Gives a null pointer if the variant holds another type. The row's functions use the result
// unchecked, so bind only days made by day().
std::shared_ptr<fichier> dayOf(const QVariant& item) {
    return item.value<std::shared_ptr<fichier>>();
}

IconItemRenderer* makeRow(QWidget* parent) {
    auto* row = new IconItemRenderer(parent);
    row->setLabelFunction([](const QVariant& v) { return dayOf(v)->label(); });
    row->setMessageFunction([](const QVariant& v) { return dayOf(v)->info(); });
    // The colour stands for the selected state, which lets decoratorColour() read that state back
    // from a pixel.
    row->setDecoratorFunction([](const QVariant& v) {
        QPixmap tick(20, 20);
        tick.fill(dayOf(v)->selected() ? Qt::green : Qt::gray);
        return tick;
    });
    // The row listens to the object returned here. The pointer is not owning, so the day must live
    // as long as it is bound.
    row->setWatchFunction([](const QVariant& v) -> EventDispatcher* { return dayOf(v).get(); });
    row->resize(400, 60);
    return row;
}

std::shared_ptr<fichier> day(const QString& label, const QString& info) {
    auto f = std::make_shared<fichier>();
    f->setLabel(label);
    f->setInfo(info);
    return f;
}

QRgb decoratorColour(IconItemRenderer* row) {
    return row->decoratorDisplay()->pixmap().toImage().pixel(5, 5);
}
} // namespace

class TestIconItemRenderer : public QObject {
    Q_OBJECT

private slots:
    void showsLabelMessageAndDecoratorOfItsItem() {
        QWidget host;
        IconItemRenderer* row = makeRow(&host);
        const auto first = day("Lundi 4 Janvier 2027", "1 enfant(s)");
        row->setData(QVariant::fromValue(first));
        QCOMPARE(row->label(), QString("Lundi 4 Janvier 2027"));
        QCOMPARE(row->message(), QString("1 enfant(s)"));
        QCOMPARE(decoratorColour(row), QColor(Qt::gray).rgb());
        // The message stands under the label, the decorator right of both.
        QVERIFY(row->messageDisplay()->y() >= row->labelDisplay()->geometry().bottom());
        QVERIFY(row->decoratorDisplay()->x() > row->labelDisplay()->geometry().right());

        // The row follows its item's changes.
        first->setSelected(true);
        // The change shows as soon as the setter returns; no event loop runs in between.
        QCOMPARE(decoratorColour(row), QColor(Qt::green).rgb());
        first->setInfo("2 enfant(s)");
        QCOMPARE(row->message(), QString("2 enfant(s)"));

        // Bound to another item, it no longer follows the first.
        const auto second = day("Mardi 5 Janvier 2027", "3 enfant(s)");
        row->setData(QVariant::fromValue(second));
        first->setSelected(false);
        first->setLabel("changed");
        QCOMPARE(row->label(), QString("Mardi 5 Janvier 2027"));
        QCOMPARE(decoratorColour(row), QColor(Qt::gray).rgb());
        // Rebinding must remove the old listener as well as add the new one, or changes to the
        // first day would still reach this row.
        QCOMPARE(first->listenerCount(PropertyChangeEvent::PROPERTY_CHANGE), 0);
        QCOMPARE(second->listenerCount(PropertyChangeEvent::PROPERTY_CHANGE), 1);
        delete row;
        // The day outlives the row here. A listener left behind would be called on a destroyed
        // widget at the next change.
        QCOMPARE(second->listenerCount(PropertyChangeEvent::PROPERTY_CHANGE), 0);
    }
};

POINTAGE_TEST_MAIN(TestIconItemRenderer)
#include "tst_iconitemrenderer.moc"
