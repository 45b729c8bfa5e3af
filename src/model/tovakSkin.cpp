/*
 * Holds the display size of the application and derives from it the style sheet, the control
 * metrics, the check box skins and the icons. Setting a size stores it, passes the touch size on
 * and then loads the matching sheet, which is announced once applied. The getters look their value
 * up by the current size at each call, so a caller that keeps a result must ask again after a
 * change.
 */
#include "model/tovakSkin.h"

#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "platform/Directories.h"
#include "platform/widgets/HorizontalScrollPolicy.h"
#include "skins/PointageStyle.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QPixmapCache>
#include <QSvgRenderer>

namespace {
// Metrics by size index: small, medium, big.
constexpr int kHeadHeight[] = {20, 30, 40};
constexpr int kHeadWidth[] = {40, 55, 70};
constexpr int kHeadFont[] = {8, 10, 12};
// One side serves both the height and the width, which keeps the buttons square.
constexpr int kButton[] = {35, 50, 65};
constexpr int kLine[] = {47, 62, 77};
constexpr int kTouch[] = {30, 40, 40};
// Icon sides: the list icons fit the day list's rows, the load icon the
// bottom bar's buttons.
constexpr int kListIcon[] = {28, 36, 46};
constexpr int kLoadIcon[] = {20, 28, 36};
} // namespace

tovakSkin::tovakSkin() = default;

tovakSkin* tovakSkin::getInstance() {
    // Created at the first call and kept until the program ends. The saved size is applied inside
    // the initialiser, so nothing reached from there may call getInstance: entering a static's
    // initialisation again is undefined behaviour.
    static tovakSkin* instance = [] {
        auto* created = new tovakSkin();
        parametreHandler settings;
        created->setCurrentSize(settings.getErgoSize());
        return created;
    }();
    return instance;
}

void tovakSkin::setCurrentSize(int size) {
    // Stored first, because gettouchSize below reads it through sizeIndex.
    m_currentSize = size;
    // Before the sheet: applying it lays every control out again.
    PointageStyle::setTouchSize(gettouchSize());
    setCssFile(size);
}

int tovakSkin::sizeIndex() const {
    // An unknown size falls back to medium, which keeps the index within the three-entry tables
    // and agrees with the default case of sheetName.
    return (m_currentSize == SMALL_SIZE || m_currentSize == BIG_SIZE) ? m_currentSize : MEDIUM_SIZE;
}

QString tovakSkin::sheetName(int size) {
    switch (size) {
    case SMALL_SIZE:
        return QStringLiteral("pointage_small");
    case BIG_SIZE:
        return QStringLiteral("pointage_big");
    default:
        return QStringLiteral("pointage_medium");
    }
}

bool tovakSkin::setCssFile(int size) {
    const QString name = sheetName(size);
    return applyStyleSheet(name, Directories::applicationFile(name + QStringLiteral(".qss")));
}

bool tovakSkin::applyStyleSheet(const QString& name, const QString& path) {
    // The sheet is read and checked in full before the application is touched: on a failure the
    // sheet in place, its recorded name and the listeners are left alone.
    QFile file(path);
    QString sheet;
    QString problem;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        problem = file.errorString();
    else {
        sheet = QString::fromUtf8(file.readAll());
        // Checked before the emptiness test, since a failed read can also give an empty text and
        // the log should then show the real cause.
        if (file.error() != QFileDevice::NoError)
            problem = file.errorString();
        else if (sheet.trimmed().isEmpty())
            problem = QStringLiteral("feuille vide");
    }
    // Null when there is no application object or only one without widgets, and then there is
    // nothing to style.
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (problem.isEmpty() && !app)
        problem = QStringLiteral("aucune interface");
    if (!problem.isEmpty()) {
        logHandler::getInstance()->info(QStringLiteral("Impossible de charger la feuille de style ") + name +
                                        QStringLiteral(" : ") + problem);
        return false;
    }
    // Applied in one step: every widget is restyled at once. Replacing a sheet
    // in place makes Qt restyle each widget once per ancestor (a grid cell
    // five to eight times); going through no sheet restyles each one twice,
    // with nothing shown in between.
    if (!app->styleSheet().isEmpty())
        app->setStyleSheet(QString());
    app->setStyleSheet(sheet);
    // The sheets' rule on scrollers, which Qt has no sheet property for.
    HorizontalScrollPolicy::applyEverywhere();
    // Recorded before the signal, so that a slot called directly by it already finds the new name.
    m_loadedSheet = name;
    emit styleSheetApplied(name);
    return true;
}

int tovakSkin::getheadHeight() const {
    return kHeadHeight[sizeIndex()];
}
int tovakSkin::getheadWidth() const {
    return kHeadWidth[sizeIndex()];
}
int tovakSkin::getheadFont() const {
    return kHeadFont[sizeIndex()];
}
int tovakSkin::getbuttonHeight() const {
    return kButton[sizeIndex()];
}
int tovakSkin::getbuttonWidth() const {
    return kButton[sizeIndex()];
}
int tovakSkin::getlineHeight() const {
    return kLine[sizeIndex()];
}
int tovakSkin::gettouchSize() const {
    return kTouch[sizeIndex()];
}

CheckBoxSkin tovakSkin::getButtonSkin(bool ticked) const {
    switch (sizeIndex()) {
    case SMALL_SIZE:
        return ticked ? CheckBoxSkin::SmallImageButtonSelectedSkin : CheckBoxSkin::SmallImageButtonSkin;
    case BIG_SIZE:
        // The names without a size prefix are those of the big size.
        return ticked ? CheckBoxSkin::ImageButtonSelectedSkin : CheckBoxSkin::ImageButtonSkin;
    default:
        return ticked ? CheckBoxSkin::MediumImageButtonSelectedSkin : CheckBoxSkin::MediumImageButtonSkin;
    }
}

QPixmap tovakSkin::icon(const QString& file, int pixels) const {
    // The side is part of the key, as in "load.svg@28" for medium; without it, a change of size
    // would still find the icon drawn for the former one.
    const QString key = file + QLatin1Char('@') + QString::number(pixels);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    pixmap = QPixmap(pixels, pixels);
    // A new pixmap starts with undefined content, so it is cleared before the drawing, which may
    // not cover every pixel.
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(Directories::applicationFile(QStringLiteral("assets/") + file));
    QPainter painter(&pixmap);
    renderer.render(&painter);
    // Ends the painting before the pixmap is shared with the cache and the caller.
    painter.end();
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

QPixmap tovakSkin::getDecorator(bool selected) const {
    return icon(selected ? QStringLiteral("list_selected.svg") : QStringLiteral("list_not_selected.svg"),
                kListIcon[sizeIndex()]);
}

QPixmap tovakSkin::getLoadIcon() const {
    return icon(QStringLiteral("load.svg"), kLoadIcon[sizeIndex()]);
}
