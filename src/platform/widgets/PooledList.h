#pragma once

#include "platform/CollectionView.h"
#include "platform/EventDispatcher.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class ItemRenderer;

// A vertical list showing the items of a CollectionView through a small pool
// of ItemRenderers: as many as fit the viewport plus one, made by the renderer
// factory as needed and bound to items by index (ItemRenderer::setData) as
// the list scrolls; no widget exists per item. Rows are children of rowArea(),
// one row height high, as wide as the list.
//
//   auto* list = new PooledList(parent);
//   list->setItemRenderer([] { return new MyRenderer; });
//   list->setRowHeight(50);                       // 0: the first row's sizeHint
//   list->setDataProvider(view);                  // "dataProviderChanged"
//   list->addEventListener(PooledList::UPDATE_COMPLETE, ...);
//
// Touch scrolling goes through QScroller; the scroll bar takes no width from
// the rows. A press anywhere in a row selects its item (selectedIndex,
// selectedItem) before the handlers of the row and of its children run, and
// shows the row pressed until the release. Events sent from the list: "
// dataProviderChanged" when it is given a view, "updateComplete" after each
// layout pass (binding or scrolling). The view's "collectionChange" binds the
// shown rows again; a Reset also clears the selection.
class PooledList : public QAbstractScrollArea, public EventDispatcher {
    Q_OBJECT
public:
    static inline const QString DATA_PROVIDER_CHANGED = QStringLiteral("dataProviderChanged");
    static inline const QString UPDATE_COMPLETE = QStringLiteral("updateComplete");
    using RendererFactory = std::function<ItemRenderer*()>;

    explicit PooledList(QWidget* parent = nullptr);
    ~PooledList() override;

    // Rows made from now on come from this factory; the rows made before are dropped.
    void setItemRenderer(RendererFactory factory);
    int rowHeight() const;
    void setRowHeight(int height);

    const std::shared_ptr<CollectionView>& dataProvider() const { return m_view; }
    void setDataProvider(std::shared_ptr<CollectionView> view);

    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);
    // The selected item of the view; an invalid QVariant when none.
    QVariant selectedItem() const;

    int verticalScrollPosition() const;
    void setVerticalScrollPosition(int position);
    int maxVerticalScrollPosition() const;

    QWidget* rowArea() const { return viewport(); }
    // Every row of the pool, in the order made (shown or spare).
    const QList<ItemRenderer*>& renderers() const { return m_pool; }
    // The row showing that index, or null.
    ItemRenderer* rendererAt(int index) const { return m_bound.value(index); }
    int renderersMade() const { return m_made; }

    // Lays the rows out again now (the list also does it on its own at each
    // scroll, resize and change of the view).
    void layoutRows() { layoutPass(false); }

protected:
    // Binds a row to the item at index; overridden to do more after a binding.
    virtual void bindRenderer(ItemRenderer* renderer, int index);

    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void layoutPass(bool rebindAll);
    void updateScrollRange();
    void onCollectionChange(Event& event);
    ItemRenderer* makeRenderer();
    ItemRenderer* rowOf(QObject* object) const;

    RendererFactory m_factory;
    std::shared_ptr<CollectionView> m_view;
    EventDispatcher::Token m_viewListener = 0;
    QList<ItemRenderer*> m_pool;
    QHash<int, ItemRenderer*> m_bound;
    int m_rowHeight = 0;
    int m_selectedIndex = -1;
    int m_made = 0;
    QPointer<ItemRenderer> m_downRow;
};
