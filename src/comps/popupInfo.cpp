#include "comps/popupInfo.h"

#include "comps/PanelLook.h"

#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/PopUpManager.h"

#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kButtonWidth = 110;
constexpr int kRowGap = 20;
constexpr int kContentMargin = 10;
} // namespace

popupInfo::popupInfo(QWidget* owner) : PopUp(owner) {
    setObjectName(QStringLiteral("popupInfo"));
    setModalTransparency(0.5);
    setModalTransparencyBlur(3);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_title = new QLabel(QStringLiteral("Informations"), this);
    m_title->setObjectName(QStringLiteral("panelTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setContentsMargins(10, 6, 10, 6);
    column->addWidget(m_title);

    // The order inside content matters: the message is item 0 and the button rows are item 1, and
    // initPourDetails inserts by index.
    content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(kContentMargin, kContentMargin, kContentMargin, kContentMargin);
    contentColumn->setSpacing(10);
    column->addWidget(content);

    labelPopup = new QLabel(content);
    labelPopup->setObjectName(QStringLiteral("labelPopup"));
    labelPopup->setTextFormat(Qt::PlainText);
    labelPopup->setWordWrap(true);
    labelPopup->setAlignment(Qt::AlignCenter);
    labelPopup->installEventFilter(this);
    contentColumn->addWidget(labelPopup);

    btnVlist = new QWidget(content);
    btnVlist->setObjectName(QStringLiteral("btnVlist"));
    auto* rows = new QVBoxLayout(btnVlist);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(10);
    contentColumn->addWidget(btnVlist);

    // newRow needs btnVlist and its layout, so both are made first.
    btnList = newRow();
    btnList->setObjectName(QStringLiteral("btnList"));

    btnPopup = new QPushButton(QStringLiteral("OK"), this);
    btnPopup->setObjectName(QStringLiteral("btnPopup"));
    btnPopup->setFixedWidth(kButtonWidth);
    appendToRow(btnPopup);
    connect(btnPopup, &QPushButton::clicked, this,
            [this] { dispatchEvent(MouseEvent(QStringLiteral("btnClick"))); });

    // Made with the pop-up, placed only by the kinds that use them.
    btn2 = new QPushButton(this);
    btn2->setObjectName(QStringLiteral("btn2"));
    btn3 = new QPushButton(this);
    btn3->setObjectName(QStringLiteral("btn3"));
    btn4 = new QPushButton(this);
    btn4->setObjectName(QStringLiteral("btn4"));
    for (QPushButton* b : {btn2, btn3, btn4})
        b->hide();

    // Kept in no layout here, and so hidden; only initPourDetails gives it a place.
    txtBox = new QPlainTextEdit(this);
    txtBox->setObjectName(QStringLiteral("txtBox"));
    txtBox->setReadOnly(true);
    txtBox->setEnabled(false);
    txtBox->hide();
}

// Before the first showing, maxWidth is still 0, so the label takes its full line width;
// initializePopUp measures it again once the limit is known.
void popupInfo::setLab(const QString& text) {
    m_lab = text;
    labelPopup->setText(text);
    fitLabelWidth();
    refit();
}

// A word-wrapped label left to itself breaks even a short message over two
// lines; it takes the width of its longest line, as far as the screen allows.
bool popupInfo::eventFilter(QObject* watched, QEvent* event) {
    // A change of size class gives the message another font while shown.
    if (watched == labelPopup && event->type() == QEvent::FontChange) {
        fitLabelWidth();
        refit();
    }
    // A tablet turned upright narrows the window under a pop-up already shown.
    if (watched == parentWidget() && event->type() == QEvent::Resize && maxWidth > 0) {
        fitToLayer();
        fitLabelWidth();
        refit();
    }
    return PopUp::eventFilter(watched, event);
}

void popupInfo::fitLabelWidth() {
    // The style sheet may set the font; polishing first makes the metrics those of the font really
    // drawn.
    labelPopup->ensurePolished();
    const QFontMetrics metrics(labelPopup->font());
    int longest = 0;
    for (const QString& line : labelPopup->text().split(QLatin1Char('\n')))
        longest = qMax(longest, metrics.horizontalAdvance(line));
    // The margins on both sides are taken off the limit. With maxWidth 490 there is room for 470:
    // a longest line of 300 gives a minimum width of 302, one of 600 gives 470 and wraps. Without
    // a positive limit the longest line alone decides.
    const int room = maxWidth > 0 ? maxWidth - 2 * kContentMargin : longest;
    labelPopup->setMinimumWidth(qMin(longest + 2, room));
}

QWidget* popupInfo::newRow() {
    auto* row = new QWidget(btnVlist);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(kRowGap);
    layout->setAlignment(Qt::AlignHCenter);
    btnVlist->layout()->addWidget(row);
    return row;
}

void popupInfo::appendToRow(QPushButton* button) {
    // Taken from the row where it stood, it goes to the end of this one.
    if (QWidget* row = button->parentWidget(); row && row->layout())
        row->layout()->removeWidget(button);
    button->setParent(btnList);
    static_cast<QHBoxLayout*>(btnList->layout())->addWidget(button);
    // setParent hides a widget, and btn2 to btn4 start hidden, so each button must be shown again
    // after the move.
    button->show();
}

// Call it once per button: a second call on btn2, btn3 or btn4 would add a second connection and
// dispatch the event twice for one click. btnPopup is left out because the constructor already
// connects it to "btnClick"; its event argument has no effect. The lambda copies the event name,
// as it outlives the call.
void popupInfo::configure(QPushButton* button, const QString& caption, const QString& event) {
    button->setText(caption);
    button->setFixedWidth(kButtonWidth);
    if (button != btnPopup)
        connect(button, &QPushButton::clicked, this, [this, event] { dispatchEvent(MouseEvent(event)); });
}

void popupInfo::initializePopUp() {
    labelPopup->setText(m_lab);

    dressAsPanel(
        this, QStringLiteral("popupInfo"),
        // Read-only, yet readable.
        QStringLiteral("QPlainTextEdit#txtBox:disabled { color: #202020; background-color: #F8F8F8; }"));

    QWidget* layer = parentWidget();
    maxWidth = (layer ? layer->width() : 0) - 10;
    centreOnResizeOf(activeScreen());
    if (layer)
        layer->installEventFilter(this);

    switch (Type) {
    case TYPE_OUINON:
        initPourCharg();
        break;
    case TYPE_DECHARG:
        initPourDechar();
        break;
    case TYPE_DETAILS_DECHARGEMENT:
        initPourDetails();
        break;
    case TYPE_ANNULATION_PTG:
        initPourAnnulation();
        break;
    default:
        break;
    }
    fitToLayer();
    fitLabelWidth();
}

// No wider than the window it stands in, less a margin.
void popupInfo::fitToLayer() {
    if (QWidget* layer = parentWidget())
        maxWidth = layer->width() - 10;
    if (maxWidth > 0) {
        content->setMaximumWidth(maxWidth);
        setMaximumWidth(maxWidth);
    }
}

// btnPopup already stands in the row; appending it again after btn2 moves it to the end, so the
// order is "oui", "non".
void popupInfo::initPourCharg() {
    configure(btn2, QStringLiteral("oui"), QStringLiteral("btn2Click"));
    appendToRow(btn2);
    configure(btnPopup, QStringLiteral("non"), QStringLiteral("btnClick"));
    appendToRow(btnPopup);
}

// Each button goes to the current row while the width left allows it, else
// opens a row of its own; the row of the layout stays, empty or not.
void popupInfo::initPourDechar() {
    struct Step {
        QPushButton* button;
        QString caption;
        QString event;
        int threshold;
        int deduction;
    };
    const Step steps[] = {
        {btn4, QStringLiteral("Non pour tous"), QStringLiteral("btn4Click"), 110, 110},
        {btn3, QStringLiteral("Oui pour tous"), QStringLiteral("btn3Click"), 110, 110},
        {btn2, QStringLiteral("Oui"), QStringLiteral("btn2Click"), 130, 130},
        {btnPopup, QStringLiteral("Non"), QStringLiteral("btnClick"), 110, 130},
    };
    // On a layer 500 wide, maxWidth is 490 and the budget goes 480, 370, 260, 130, 0: all four
    // buttons share one row. On a layer 400 wide it goes 380, 270, 160, 30, and "Non", which needs
    // 110, opens a second row.
    const int start = maxWidth - 10;
    int budget = start;
    for (const Step& step : steps) {
        // Must come before the width settings below: it fixes the width at 110, and they loosen
        // that again.
        configure(step.button, step.caption, step.event);
        // The answers for all days are longer than a button of 110 holds
        // under the larger sheets' fonts: they may grow to their caption.
        step.button->setMinimumWidth(kButtonWidth);
        step.button->setMaximumWidth(QWIDGETSIZE_MAX);
        step.button->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
        if (budget < step.threshold) {
            // appendToRow follows btnList, so this button and those after it land in the new row.
            btnList = newRow();
            budget = start;
        } else {
            budget -= step.deduction;
        }
        appendToRow(step.button);
    }
}

void popupInfo::initPourDetails() {
    configure(btnPopup, QStringLiteral("Détails..."), QStringLiteral("btnClick"));
    txtBox->hide();
    txtBox->setEnabled(false);
    // Index 2 comes after the message and the button rows, so the details open below the buttons.
    // Inserting also makes content the parent.
    static_cast<QVBoxLayout*>(content->layout())->insertWidget(2, txtBox);
    m_txtBoxPlaced = true;
}

// The events are paired the other way round from the other yes/no kinds: here "btnClick" means yes
// and "btn2Click" means no, so an owner must read the answer together with Type.
void popupInfo::initPourAnnulation() {
    configure(btnPopup, QStringLiteral("Oui"), QStringLiteral("btnClick"));
    appendToRow(btnPopup);
    configure(btn2, QStringLiteral("Non"), QStringLiteral("btn2Click"));
    appendToRow(btn2);
    configure(btn3, QStringLiteral("Annuler"), QStringLiteral("btn3Click"));
    appendToRow(btn3);
}

void popupInfo::afficherTxtBox() {
    if (!m_txtBoxPlaced)
        return;
    txtBox->setMinimumHeight(200);
    txtBox->setMaximumHeight(300);
    txtBox->setEnabled(false);
    fitTxtBoxWidth();
    txtBox->show();
    refit();
}

// Under a short message the details would wrap every line in a narrow box:
// the box takes the width of its longest line, as far as the window allows.
void popupInfo::fitTxtBoxWidth() {
    const QFontMetrics metrics(txtBox->font());
    const qreal tab = txtBox->tabStopDistance();
    int longest = 0;
    for (const QString& line : txtBox->toPlainText().split(QLatin1Char('\n'))) {
        qreal x = 0;
        const QStringList pieces = line.split(QLatin1Char('\t'));
        for (int i = 0; i < pieces.size(); ++i) {
            if (i > 0 && tab > 0)
                x = (std::floor(x / tab) + 1) * tab;
            x += metrics.horizontalAdvance(pieces.at(i));
        }
        longest = qMax(longest, int(std::ceil(x)));
    }
    const int margins = int(2 * txtBox->document()->documentMargin()) + 2 * txtBox->frameWidth() +
                        txtBox->verticalScrollBar()->sizeHint().width() + 4;
    const int room = maxWidth > 0 ? maxWidth - 2 * kContentMargin : longest + margins;
    txtBox->setMinimumWidth(qMin(longest + margins, room));
}

void popupInfo::refit() {
    // Before the pop-up is registered there is no shown position to correct.
    if (isRegistered())
        PopUpManager::centerPopUp(this);
}
