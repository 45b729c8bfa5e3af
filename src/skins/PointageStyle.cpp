/*
 * A proxy over Fusion that enlarges what a finger touches and hands out the default skins of
 * buttons and callouts. One touch size, shared by the whole process, feeds the metrics, the
 * minimum sizes and the spin box geometry; what is not handled here goes on to the base style. For
 * a spin box with steps, three methods must agree: sizeFromContents() reserves the width of two
 * steps, subControlRect() places them, and drawComplexControl() paints them where subControlRect()
 * says. A change to the layout of one has to be carried into the others.
 */
#include "skins/PointageStyle.h"

#include "skins/CustomButtonSkin.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QStyleOptionSpinBox>

namespace {
// The application owns the style once it is set, so this pointer only watches it and turns null
// when the style is deleted; installed() and calloutSkin() rely on that.
QPointer<PointageStyle> s_installed;
int s_touchSize = 40;

// False also for a null option or one that is not a spin box's, as the cast then gives null. A
// true result therefore guarantees that the same cast succeeds in the callers.
bool hasSteps(const QStyleOptionComplex* option) {
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    return spin && spin->buttonSymbols != QAbstractSpinBox::NoButtons;
}
} // namespace

PointageStyle::PointageStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

PointageStyle::~PointageStyle() = default;

void PointageStyle::install() {
    if (s_installed)
        return;
    s_installed = new PointageStyle();
    QApplication::setStyle(s_installed);
}

PointageStyle* PointageStyle::installed() {
    return s_installed;
}

// Each call makes a new skin, owned by the caller. It goes through the virtual method, so an
// override in the installed style takes effect.
std::unique_ptr<callOutBgSkin> PointageStyle::calloutSkin() {
    if (s_installed)
        return s_installed->createCalloutSkin();
    return std::make_unique<callOutBgSkin>();
}

std::unique_ptr<callOutBgSkin> PointageStyle::createCalloutSkin() const {
    return std::make_unique<callOutBgSkin>();
}

void PointageStyle::polish(QWidget* widget) {
    QProxyStyle::polish(widget);
    // The sheets size spinners without asking this style: a finger's height
    // for them, unless set higher.
    if (auto* spinner = qobject_cast<QAbstractSpinBox*>(widget);
        spinner && spinner->minimumHeight() < s_touchSize)
        spinner->setMinimumHeight(s_touchSize);
    // Polishing can happen again, for instance when a sheet changes. The check keeps a skin set
    // earlier, which setOn() would otherwise replace.
    if (auto* button = qobject_cast<QPushButton*>(widget); button && !ButtonSkin::hasOwnSkin(button))
        ButtonSkin::setOn(button, new CustomButtonSkin());
}

int PointageStyle::touchSize() {
    return s_touchSize;
}

// Only stores the value: nothing is laid out again here, and the methods below read it each time
// Qt asks them.
void PointageStyle::setTouchSize(int side) {
    s_touchSize = side;
}

int PointageStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const {
    switch (metric) {
    case PM_ScrollBarExtent:
    case PM_ScrollBarSliderMin:
    case PM_SliderThickness:
    case PM_SliderControlThickness:
    case PM_SliderLength:
        return s_touchSize;
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight:
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
        // Drawn at about half the area that reacts, which is the whole box.
        return s_touchSize / 2;
    default:
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
}

QSize PointageStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                      const QWidget* widget) const {
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    switch (type) {
    case CT_SpinBox:
        // The base size has no room for steps side by side. With a touch size of 40, a base of 60
        // x 24 becomes 140 wide, then 140 x 40.
        if (hasSteps(static_cast<const QStyleOptionComplex*>(option)))
            result.rwidth() += 2 * s_touchSize;
        return result.expandedTo(QSize(s_touchSize, s_touchSize));
    case CT_PushButton:
    case CT_ToolButton:
    case CT_RadioButton:
    case CT_CheckBox:
    case CT_LineEdit:
    case CT_ComboBox:
    case CT_TabBarTab:
        return result.expandedTo(QSize(s_touchSize, s_touchSize));
    default:
        return result;
    }
}

QRect PointageStyle::subElementRect(SubElement element, const QStyleOption* option,
                                    const QWidget* widget) const {
    switch (element) {
    case SE_RadioButtonClickRect:
    case SE_CheckBoxClickRect:
        // The whole entry reacts, its circle, its label and the room around them.
        return option->rect;
    default:
        return QProxyStyle::subElementRect(element, option, widget);
    }
}

QRect PointageStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                    const QWidget* widget) const {
    if (control != CC_SpinBox || !hasSteps(option))
        return QProxyStyle::subControlRect(control, option, sub, widget);
    const QRect all = option->rect;
    // Capped at a third of the width so that the field keeps some room: at touch size 40, a box 90
    // wide gets steps of 30, at x = 30 and x = 60, and the field has the first 30 less its frame.
    const int step = qMin(s_touchSize, all.width() / 3);
    switch (sub) {
    case SC_SpinBoxDown:
        // QRect::right() is left + width - 1, hence the + 1 to reach the true edge.
        return QRect(all.right() + 1 - 2 * step, all.top(), step, all.height());
    case SC_SpinBoxUp:
        return QRect(all.right() + 1 - step, all.top(), step, all.height());
    case SC_SpinBoxEditField: {
        const int frame = pixelMetric(PM_SpinBoxFrameWidth, option, widget);
        return QRect(all.left() + frame, all.top() + frame, qMax(0, all.width() - 2 * step - 2 * frame),
                     qMax(0, all.height() - 2 * frame));
    }
    default:
        return QProxyStyle::subControlRect(control, option, sub, widget);
    }
}

void PointageStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    if (control != CC_SpinBox || !hasSteps(option)) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // The frame and the field as without steps, then the two steps side by
    // side, each a button with its arrow.
    QStyleOptionSpinBox plain = *qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    plain.buttonSymbols = QAbstractSpinBox::NoButtons;
    QProxyStyle::drawComplexControl(control, &plain, painter, widget);
    const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
    struct Step {
        SubControl sub;
        QAbstractSpinBox::StepEnabledFlag enabled;
        PrimitiveElement arrow;
    };
    for (const Step& s : {Step{SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled, PE_IndicatorArrowDown},
                          Step{SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled, PE_IndicatorArrowUp}}) {
        QStyleOptionButton button;
        button.QStyleOption::operator=(*option);
        // Drawn one pixel smaller on each side than the step's area, which leaves a gap between
        // the two buttons.
        button.rect = subControlRect(control, option, s.sub, widget).adjusted(1, 1, -1, -1);
        // A step the spin box does not allow, such as up at the maximum without wrapping, is drawn
        // disabled though the box itself is enabled.
        const bool enabled = (option->state & State_Enabled) && (spin->stepEnabled & s.enabled);
        button.state = (enabled ? State_Enabled : State_None) | State_Raised;
        // Sunken applies to the whole control, so the active sub-control tells which of the two
        // steps is pressed.
        if (enabled && (option->activeSubControls & s.sub) && (option->state & State_Sunken))
            button.state = (button.state & ~State_Raised) | State_Sunken;
        proxy()->drawPrimitive(PE_PanelButtonCommand, &button, painter, widget);
        QStyleOption arrow = button;
        // Half the shorter side: a step of 40 x 40 gives a button of 38 x 38 and an arrow of 19 x
        // 19, centred. The arrow copies the button's state, so it is disabled with it.
        const int side = qMin(button.rect.width(), button.rect.height()) / 2;
        arrow.rect = QRect(0, 0, side, side);
        arrow.rect.moveCenter(button.rect.center());
        proxy()->drawPrimitive(s.arrow, &arrow, painter, widget);
    }
}
