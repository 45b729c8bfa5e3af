#pragma once

#include <QWidget>

class QButtonGroup;
class QHBoxLayout;
class QPushButton;

// A row of joined buttons of which one at a time is chosen (the tabs of the
// child information screen, one per family file).
class ButtonBar : public QWidget {
    Q_OBJECT
public:
    explicit ButtonBar(QWidget* parent = nullptr);

    QPushButton* addButton(const QString& caption);
    QButtonGroup* group() const { return m_group; }

private:
    QHBoxLayout* m_row;
    QButtonGroup* m_group;
};
