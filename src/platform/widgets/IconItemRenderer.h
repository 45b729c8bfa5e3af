#pragma once

#include "platform/widgets/ItemRenderer.h"

#include <functional>

// A list row of the toolkit's icon kind: the icon, the label with a message
// line under it, and a decorator image at the right, each from a function of
// the item. The row follows its item: when the watch function gives the
// item's dispatcher, every "propertyChange" of the item binds the row again.
class IconItemRenderer : public ItemRenderer {
    Q_OBJECT
public:
    using MessageFunction = std::function<QString(const QVariant&)>;
    using WatchFunction = std::function<EventDispatcher*(const QVariant&)>;

    explicit IconItemRenderer(QWidget* parent = nullptr);
    ~IconItemRenderer() override;

    void setData(const QVariant& data) override;

    void setMessageFunction(MessageFunction function) { m_messageFunction = std::move(function); }
    void setDecoratorFunction(IconFunction function) { m_decoratorFunction = std::move(function); }
    void setWatchFunction(WatchFunction function) { m_watchFunction = std::move(function); }

    // Pixel sizes of the label's and the message's texts; 0 keeps the font's own.
    void setTextSizes(int labelPixels, int messagePixels);

    QLabel* messageDisplay() { return m_messageDisplay; }
    QLabel* decoratorDisplay() { return m_decoratorDisplay; }
    const QString& message() const { return m_message; }

protected:
    void createChildren() override;
    QSize measure() const override;
    void layoutContents(int width, int height) override;

private:
    void unwatch();

    QLabel* m_messageDisplay = nullptr;
    QLabel* m_decoratorDisplay = nullptr;
    QString m_message;
    MessageFunction m_messageFunction;
    IconFunction m_decoratorFunction;
    WatchFunction m_watchFunction;
};
