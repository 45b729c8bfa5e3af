#pragma once

#include "model/CheckBoxSkin.h"
#include "model/SkinSizes.h"

#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The size manager: the size class of the run (small, medium, big, from
// PA_SIZE), its style sheet, and the metrics, check-box skins and icons it
// hands out. Every class other than small and big counts as medium.
// Metrics are in pixels at the application density of 160.
class tovakSkin : public QObject, public SkinSizes {
    Q_OBJECT
public:
    // The first call reads PA_SIZE through the settings store (opening the
    // database) and loads the sheet of its class.
    static tovakSkin* getInstance();

    int currentSize() const { return m_currentSize; }
    // Stores the class and loads its sheet, also when the class is unchanged.
    void setCurrentSize(int size);

    // Loads "pointage_small" for 0, "pointage_big" for 2, else
    // "pointage_medium", for the whole interface. A sheet that cannot be read
    // is logged and the interface keeps the sheet it had; false then.
    bool setCssFile(int size);
    static QString sheetName(int size);
    // Applies the style sheet file at path to the whole interface.
    bool applyStyleSheet(const QString& name, const QString& path);

    int getheadHeight() const;
    int getheadWidth() const;
    int getheadFont() const;
    int getbuttonHeight() const;
    int getbuttonWidth() const;
    int getlineHeight() const;
    // The smallest side of the area where a control reacts to a finger:
    // 30 in the small class, 40 in the others.
    int gettouchSize() const;
    int lineHeight() const { return getlineHeight(); }

    // The presence check box's skin of the current class for that state.
    CheckBoxSkin getButtonSkin(bool ticked) const;
    // The ticked or unticked list icon of the current class.
    QPixmap getDecorator(bool selected) const;
    // The load icon of the current class.
    QPixmap getLoadIcon() const;

    // Base name of the sheet applied last ("" before the first).
    QString loadedSheet() const { return m_loadedSheet; }

signals:
    // A sheet was applied (each time, also the same sheet again).
    void styleSheetApplied(const QString& name);

private:
    tovakSkin();
    // 0, 1 or 2: small, medium (every other class) or big.
    int sizeIndex() const;
    QPixmap icon(const QString& file, int pixels) const;

    int m_currentSize = MEDIUM_SIZE;
    QString m_loadedSheet = QStringLiteral("");
};
