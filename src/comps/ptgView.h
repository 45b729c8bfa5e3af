#pragma once

#include "platform/widgets/View.h"

class QLabel;

// The base of the home screen: its action bar shows the label `titleBar`,
// which the screen fills, and takes the button height of the size class.
class ptgView : public View {
    Q_OBJECT
    Q_PROPERTY(int size READ size WRITE setSize NOTIFY sizeChanged)
public:
    explicit ptgView(QWidget* parent = nullptr);

    QLabel* titleBar;

    int size() const { return m_size; }
    void setSize(int size);

signals:
    void sizeChanged();

protected:
    void initialize() override;

private:
    int m_size = 62;
};
