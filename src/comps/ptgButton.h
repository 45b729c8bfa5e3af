#pragma once

#include "platform/EventDispatcher.h"

#include <QPushButton>
#include <QString>
#include <memory>

class ImageSkin;

// Base of the grid's cell buttons: knows the cell it stands for (activity,
// element or discipline, slot) and takes part in the event model. A tap is
// the event "click", dispatched on the button and bubbling through the
// display tree; the button's own tap handling (clic) is one of its listeners,
// installed when its creation completes, so that removing every listener
// also stops it. The skin draws the button; nothing else is drawn.
class ptgButton : public QPushButton, public EventDispatcher {
    Q_OBJECT
public:
    static inline const QString CLICK = QStringLiteral("click");

    explicit ptgButton(QWidget* parent = nullptr);
    ~ptgButton() override;

    int CodeCreneau() const { return m_CodeCreneau; }
    void setCodeCreneau(int value) { m_CodeCreneau = value; }
    const QString& CodeEle() const { return m_CodeEle; }
    void setCodeEle(const QString& value) { m_CodeEle = value; }
    const QString& CodeActi() const { return m_CodeActi; }
    void setCodeActi(const QString& value) { m_CodeActi = value; }

    // Creation complete: the first polish, before the button is first shown.
    bool isCreationComplete() const { return m_creationComplete; }

    const ImageSkin* skin() const { return m_skin.get(); }
    void setSkin(std::unique_ptr<ImageSkin> skin);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    // Run once, when the creation completes: installs the tap handling and
    // anchors the button to its container.
    virtual void onCC();
    // The tap handling; the base does nothing.
    virtual void clic(Event& event);

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_CodeActi;
    QString m_CodeEle;
    int m_CodeCreneau = 0;
    bool m_creationComplete = false;
    std::unique_ptr<ImageSkin> m_skin;
};
