#pragma once

#include "platform/EventDispatcher.h"

#include <QList>
#include <QVariant>
#include <functional>
#include <memory>

// What a collection view tells its watchers ("collectionChange"): items were
// added (location: the index of the first one shown, count: how many shown),
// or the whole view changed (a new source, a refresh, removeAll) and must be
// read again. It neither bubbles nor can be cancelled.
class CollectionEvent : public Event {
public:
    static inline const QString COLLECTION_CHANGE = QStringLiteral("collectionChange");
    enum class Kind { Add, Reset };

    CollectionEvent(Kind kind, int location = -1, int count = 0)
        : Event(COLLECTION_CHANGE), m_kind(kind), m_location(location), m_count(count) {}

    Kind kind() const { return m_kind; }
    int location() const { return m_location; }
    int count() const { return m_count; }

    std::unique_ptr<Event> clone() const override { return std::make_unique<CollectionEvent>(*this); }

private:
    Kind m_kind;
    int m_location;
    int m_count;
};

// A filtered and sorted view over a source list of items. The source is
// shared: several views (and their owners) may hold the same list; a view only
// reads it again at refresh(), except for the items added through the view
// itself. Items are QVariants (a record as std::shared_ptr<T>, a text, ...);
// itemAt<T>() gives them back typed.
//
//   auto view = std::make_shared<CollectionView>(CollectionView::makeSource(items));
//   view->setFilterFunction([](const QVariant& v) { ... });  // nothing until refresh()
//   view->setSortFunction([](const QVariant& a, const QVariant& b) { return a < b; });
//   view->refresh();                                         // "collectionChange" Reset
//   view->addItem(QVariant::fromValue(record));              // "collectionChange" Add
//
// Filter and sort take effect at refresh(), as the screens expect (a filter
// text is applied by setting the filter and refreshing).
class CollectionView : public EventDispatcher {
public:
    using Source = std::shared_ptr<QList<QVariant>>;
    using Filter = std::function<bool(const QVariant&)>;
    // Strict "comes before"; a stable sort keeps the source order of equals.
    using Sort = std::function<bool(const QVariant&, const QVariant&)>;

    explicit CollectionView(Source source = {});
    ~CollectionView() override;

    template <typename T> static Source makeSource(const QList<T>& items) {
        auto source = std::make_shared<QList<QVariant>>();
        source->reserve(items.size());
        for (const T& item : items)
            source->append(QVariant::fromValue(item));
        return source;
    }

    // Never null: a view without a source has an empty one of its own.
    const Source& source() const { return m_source; }
    // Takes the new source and shows it (filter and sort applied): Reset.
    void setSource(Source source);

    const Filter& filterFunction() const { return m_filter; }
    void setFilterFunction(Filter filter) { m_filter = std::move(filter); }
    const Sort& sortFunction() const { return m_sort; }
    void setSortFunction(Sort sort) { m_sort = std::move(sort); }

    // Reads the source again through the filter and the sort: Reset.
    void refresh();

    // The items shown.
    int length() const { return int(m_shown.size()); }
    QVariant getItemAt(int index) const;
    template <typename T> T itemAt(int index) const { return getItemAt(index).template value<T>(); }
    // Index among the items shown, -1 when not shown.
    int getItemIndex(const QVariant& item) const;
    const QList<QVariant>& items() const { return m_shown; }

    // Appends to the source; shown at its sorted place (else at the end) when
    // it passes the filter: Add. An item the filter turns away sends nothing.
    void addItem(const QVariant& item);
    // Empties the source (the shared list itself): Reset.
    void removeAll();

private:
    void rebuild();
    int insertionPoint(const QVariant& item) const;

    Source m_source;
    Filter m_filter;
    Sort m_sort;
    QList<QVariant> m_shown;
};
