#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

// The picture over the whole window while the application starts. The
// picture keeps its proportions and fits the window, the rest filled
// ("letterbox"). It stays at least its minimum time, and until dismissed.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    SplashScreen(const QPixmap& picture, int minimumMs, QWidget* parent);

    // Shows it now; it goes once the minimum time has passed and dismiss()
    // has been called, whichever comes last.
    void start();
    void dismiss();
    bool isDone() const { return m_done; }

signals:
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finishIfDue();

    QPixmap m_picture;
    int m_minimumMs;
    QTimer m_timer;
    bool m_dismissed = false;
    bool m_elapsed = false;
    bool m_done = false;
};
