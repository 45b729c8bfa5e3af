#pragma once

#include "platform/widgets/ScreenParams.h"

#include <memory>
#include <optional>
#include <typeindex>

// What a screen is opened with, kept by the screen stack while the screen is
// covered: nothing, a number, the plain object of the workflow screens, or a
// shared record (a child, a list of children, a saved screen state).
class ScreenData {
public:
    ScreenData() = default;
    ScreenData(int number) : m_number(number) {}
    ScreenData(ScreenParams params) : m_params(std::make_shared<ScreenParams>(std::move(params))) {}
    template <typename T>
    ScreenData(std::shared_ptr<T> object)
        : m_object(std::static_pointer_cast<void>(std::move(object))), m_type(typeid(T)) {}

    bool isNone() const { return !m_number && !m_params && !m_object; }
    bool isNumber() const { return m_number.has_value(); }
    int toNumber() const { return m_number.value_or(0); }

    // The plain object, or null when the data is something else.
    const ScreenParams* params() const { return m_params.get(); }

    // The record, when it is of that exact type.
    template <typename T> std::shared_ptr<T> object() const {
        if (!m_object || m_type != std::type_index(typeid(T)))
            return nullptr;
        return std::static_pointer_cast<T>(m_object);
    }
    template <typename T> bool holds() const { return m_object && m_type == std::type_index(typeid(T)); }

private:
    std::optional<int> m_number;
    std::shared_ptr<const ScreenParams> m_params;
    std::shared_ptr<void> m_object;
    std::type_index m_type = typeid(void);
};
