#pragma once

#include <functional>

class QWidget;
class View;

// How the screen stack makes a screen: it keeps the factory of each covered
// screen and makes the screen anew when it comes back on top.
class ViewFactory {
public:
    using Create = std::function<View*(QWidget* parent)>;

    ViewFactory() = default;
    explicit ViewFactory(Create create) : m_create(std::move(create)) {}

    template <typename V> static ViewFactory of() {
        return ViewFactory([](QWidget* parent) -> View* { return new V(parent); });
    }

    explicit operator bool() const { return bool(m_create); }
    View* create(QWidget* parent) const { return m_create ? m_create(parent) : nullptr; }

private:
    Create m_create;
};
