#pragma once

#include "platform/CollectionView.h"
#include "platform/EventDispatcher.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <memory>

class AutoCompleteSkin;
class AdvancedTextInput;
class ListAutoComplete;

// A text field with a drop-down of the entries whose label holds the typed
// text. Choosing an entry (enter, tab with requireSelection, a tap on a row)
// writes its text into the field and raises "select" (a CustomEvent whose
// data is the entry, not bubbling). It also raises "change" after each
// filtering of a typed text, and "enter" for the enter key when the key did
// not choose an entry.
//
// Entries are QVariants: texts, QVariantMaps or QObject pointers (whose
// fields labelField and returnField name). A list of entries is copied into
// a view of the field's own; a CollectionView is used itself (its filter and
// order become the field's) and watched for additions and resets.
class AutoComplete : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    static inline const QString SELECT = QStringLiteral("select");
    static inline const QString CHANGE = QStringLiteral("change");
    static inline const QString ENTER = QStringLiteral("enter");
    static constexpr int ROW_HEIGHT = 44;

    using LabelFunction = std::function<QString(const QVariant&)>;
    using SortFunction = std::function<int(const QVariant&, const QVariant&)>;

    explicit AutoComplete(QWidget* parent = nullptr);
    ~AutoComplete() override;

    // Options, set by the owner.
    int maxRows = 6;
    bool prefixOnly = false;
    bool requireSelection = false;
    bool forceOpen = false;
    LabelFunction labelFunction;
    QString labelField;
    QString returnField;
    SortFunction sortFunction;

    AutoCompleteSkin* skin;
    AdvancedTextInput* inputTxt() const;
    ListAutoComplete* list() const;

    const std::shared_ptr<CollectionView>& dataProvider() const { return m_view; }
    void setDataProvider(const QList<QVariant>& entries);
    void setDataProvider(std::shared_ptr<CollectionView> view);

    QString text() const;
    // Written into the input without filtering.
    void setText(const QString& text);

    QVariant selectedItem() const { return m_selectedItem; }
    // Also writes its return text into the input.
    void setSelectedItem(const QVariant& item);
    int selectedIndex() const { return m_selectedIndex; }

    bool isDropDownOpen() const;

    QString itemToLabel(const QVariant& item) const;
    bool filterFunction(const QVariant& item) const;
    // The labels as they stand, character code by character code: -1, 0, 1.
    int defaultSortFunction(const QVariant& a, const QVariant& b) const;

    void filterData();
    void acceptCompletion();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void watch(std::shared_ptr<CollectionView> view);
    void onTextEdited();
    void onKey(QKeyEvent* key, bool& consumed);
    void onEnter();
    void onFocusOut();
    void closeDropDown();
    QString returnText(const QVariant& item) const;
    static QString fieldOf(const QVariant& item, const QString& field);

    std::shared_ptr<CollectionView> m_view;
    EventDispatcher::Token m_viewListener = 0;
    bool m_watched = false;
    bool m_filtering = false;
    QVariant m_selectedItem;
    int m_selectedIndex = -1;
};
