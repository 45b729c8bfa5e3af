#pragma once

#include "platform/widgets/View.h"

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

// The bar above the screens of a navigator: navigation area, title (or the
// screen's title content) and action area of the screen on top. Its height
// is shared by every screen of the navigator.
class ActionBar : public QWidget {
    Q_OBJECT
public:
    explicit ActionBar(QWidget* parent = nullptr);
    ~ActionBar() override;

    // Places the contents of the screen, giving back those of the screen before.
    void showContentOf(View* view);
    // Gives the contents back to their screen.
    void release();

    QLabel* titleDisplay() const { return m_title; }
    QString title() const { return m_title->text(); }

    int barHeight() const { return height(); }
    void setBarHeight(int height);

private:
    void place(QHBoxLayout* layout, QWidget* widget);

    QHBoxLayout* m_navigation;
    QHBoxLayout* m_titleArea;
    QHBoxLayout* m_action;
    QLabel* m_title;
    QPointer<View> m_view;
    QList<QPointer<QWidget>> m_placed;
};
