#pragma once

#include "skins/callOutBgSkin.h"

#include <QProxyStyle>
#include <memory>

// The application's style, beneath the size style sheets: Qt sheets style
// colours, fonts, borders and paddings but cannot name a skin class, so the
// default skins of the control types are given here instead.
//
// - Buttons (rule "CustomButtonSkin" of the sheets): every QPushButton that
//   names no skin of its own gets a CustomButtonSkin when it is polished
//   (the style sheet style polishes through this style first, so it holds
//   whatever sheet is loaded). The skin reads the paddings the sheet gives
//   (padding and border of QPushButton rules) as the room for the icon.
//   A button names its own skin by ButtonSkin::setOn (TextButtonSkin on the
//   header buttons and the time selector) or ButtonSkin::markOwnSkin
//   (the grid's image buttons), before it is first shown.
// - Callouts (rule "callOutBgSkin"): each Callout takes createCalloutSkin()
//   when it is made; the sheets may still set its fill with
//   "Callout { qproperty-backgroundColor: #RRGGBB; }". Its arrow is a
//   ptgCallOutArrow named "arrow" (white, grey edge, whatever the fill).
//
// The sheets therefore need no rule for either skin; they keep their
// colours, fonts and paddings on QPushButton and Callout.
//
// Touch: every control a finger taps reacts over at least touchSize() x
// touchSize() pixels (the size manager sets it with the size class): push
// buttons, fields and spinners are at least that high (and wide), a radio
// entry or a check box reacts over its whole box, not only over its circle
// and label, the two steps of a spinner stand side by side at its right,
// each touchSize() wide and the spinner's full height, and slider handles
// and scroll bars are touchSize() thick. Fixed sizes set in code still win:
// where a control's drawn size is fixed, the control grows its own area.
class PointageStyle : public QProxyStyle {
    Q_OBJECT
public:
    // Over Fusion, the same look on every platform.
    PointageStyle();
    ~PointageStyle() override;

    // Makes it the application's style (once; later calls do nothing).
    static void install();
    // The one installed, or null.
    static PointageStyle* installed();

    // The skin of a new callout: the one of the installed style, or the
    // callout skin itself when none is installed.
    static std::unique_ptr<callOutBgSkin> calloutSkin();
    virtual std::unique_ptr<callOutBgSkin> createCalloutSkin() const;

    // 40 at first; the size manager sets it with each size class, before its
    // sheet is applied (which lays every widget out again).
    static int touchSize();
    static void setTouchSize(int side);

    void polish(QWidget* widget) override;
    using QProxyStyle::polish;

    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override;
    QRect subElementRect(SubElement element, const QStyleOption* option,
                         const QWidget* widget) const override;
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
};
