/*
 * Keeps its own filtered and sorted list of the source's items. rebuild() makes that list afresh,
 * while addItem() and removeAll() change source and list together. Events go out last, so
 * listeners read the finished state.
 */
#include "platform/CollectionView.h"

#include <algorithm>

CollectionView::CollectionView(Source source)
    : m_source(source ? std::move(source) : std::make_shared<QList<QVariant>>()) {
    rebuild();
}

CollectionView::~CollectionView() = default;

void CollectionView::setSource(Source source) {
    m_source = source ? std::move(source) : std::make_shared<QList<QVariant>>();
    refresh();
}

void CollectionView::refresh() {
    rebuild();
    dispatchEvent(CollectionEvent(CollectionEvent::Kind::Reset));
}

void CollectionView::rebuild() {
    m_shown.clear();
    m_shown.reserve(m_source->size());
    for (const QVariant& item : std::as_const(*m_source))
        if (!m_filter || m_filter(item))
            m_shown.append(item);
    if (m_sort)
        std::stable_sort(m_shown.begin(), m_shown.end(), m_sort);
}

QVariant CollectionView::getItemAt(int index) const {
    if (index < 0 || index >= m_shown.size())
        return {};
    return m_shown.at(index);
}

int CollectionView::getItemIndex(const QVariant& item) const {
    return int(m_shown.indexOf(item));
}

// A binary search, so m_shown must already be in m_sort's order: call refresh() after changing the
// sort. Adding 3 to 1, 3, 3, 5 gives index 3.
int CollectionView::insertionPoint(const QVariant& item) const {
    if (!m_sort)
        return int(m_shown.size());
    // After its equals, as a stable sort of the source would place it.
    return int(std::upper_bound(m_shown.begin(), m_shown.end(), item, m_sort) - m_shown.begin());
}

void CollectionView::addItem(const QVariant& item) {
    // The source gets the item even when the filter hides it, so a later refresh() with another
    // filter can show it.
    m_source->append(item);
    if (m_filter && !m_filter(item))
        return;
    const int at = insertionPoint(item);
    m_shown.insert(at, item);
    dispatchEvent(CollectionEvent(CollectionEvent::Kind::Add, at, 1));
}

void CollectionView::removeAll() {
    m_source->clear();
    m_shown.clear();
    dispatchEvent(CollectionEvent(CollectionEvent::Kind::Reset));
}
