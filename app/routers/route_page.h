#pragma once
#include "core/di/service_locator.h"
#include "core/navigation/route_state.h"
#include "core/utils/bloc.h"

#include <QPointer>
#include <QWidget>
#include <any>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace zuvo {

// The state holders a route gives its screen. A new holder is taken from the registry the first
// time the screen reads it and closed when the route's page goes away; a handed-over holder is
// shared and never closed here.
class RouteScope
{
public:
    RouteScope() = default;
    RouteScope(const RouteScope &) = delete;
    RouteScope &operator=(const RouteScope &) = delete;
    ~RouteScope() { closeOwned(); }

    // `firstEvent` runs right after the holder is created.
    template <typename T> void provideNew(std::function<void(T &)> firstEvent = {})
    {
        Slot slot;
        slot.create = [firstEvent]() -> std::shared_ptr<void> {
            std::shared_ptr<T> holder = sl().get<T>();
            if (firstEvent)
                firstEvent(*holder);
            return holder;
        };
        slot.close = [](const std::shared_ptr<void> &object) {
            if constexpr (std::is_base_of_v<BlocBase, T>)
                std::static_pointer_cast<T>(object)->close();
        };
        m_slots[std::type_index(typeid(T))] = std::move(slot);
    }

    template <typename T> void handOver(std::shared_ptr<T> holder)
    {
        Slot slot;
        slot.instance = std::move(holder);
        m_slots[std::type_index(typeid(T))] = std::move(slot);
    }

    // Null when the route provides no T.
    template <typename T> std::shared_ptr<T> read()
    {
        auto it = m_slots.find(std::type_index(typeid(T)));
        if (it == m_slots.end())
            return nullptr;
        Slot &slot = it->second;
        if (!slot.instance && slot.create) {
            slot.instance = slot.create();
            slot.owned = true;
        }
        return std::static_pointer_cast<T>(slot.instance);
    }

    template <typename T> bool provides() const
    {
        return m_slots.count(std::type_index(typeid(T))) > 0;
    }

    // Closes and lets go of the holders this route created; once only.
    void closeOwned()
    {
        for (auto &[type, slot] : m_slots) {
            if (slot.owned && slot.instance) {
                if (slot.close)
                    slot.close(slot.instance);
                slot.instance.reset();
                slot.owned = false;
                slot.create = nullptr;
            }
        }
    }

private:
    struct Slot
    {
        std::function<std::shared_ptr<void>()> create;
        std::function<void(const std::shared_ptr<void> &)> close;
        std::shared_ptr<void> instance;
        bool owned = false;
    };
    std::unordered_map<std::type_index, Slot> m_slots;
};

// A screen that leaves in its own way: every attempt to pop its route (the system back, Escape) is
// refused and reported here; the screen then leaves with AppRouter::popBypassingGuard.
class PopGuard
{
public:
    virtual ~PopGuard() = default;
    virtual void onPopRefused() = 0;

    // The guard of the page's screen, or null.
    static PopGuard *of(QWidget *page);
};

// One page of the navigator: the screen a route built, its location and its state holders.
class RoutePage : public QWidget
{
    Q_OBJECT
public:
    explicit RoutePage(RouteState state, QWidget *parent = nullptr);
    ~RoutePage() override;

    const RouteState &state() const { return m_state; }
    RouteScope &scope() { return m_scope; }
    QWidget *screen() const { return m_screen; }
    void setScreen(QWidget *screen);

    // The page holding `widget`, or null.
    static RoutePage *of(QWidget *widget);

    // What whoever pushed the route learns when it leaves, whichever way it is left.
    void setResult(std::any result) { m_result = std::move(result); }
    const std::any &result() const { return m_result; }
    // Runs once, as the page leaves the stack or is destroyed (with the navigator and router
    // around it too), with the result it held then. It runs inside the navigator's stack change:
    // it hands work on to a later turn of the loop rather than navigating.
    void whenLeft(std::function<void(std::any)> callback);
    // The navigator took the page out of its stack.
    void markLeft();
    bool hasLeft() const { return m_left; }

private:
    RouteState m_state;
    RouteScope m_scope;
    QWidget *m_screen = nullptr;
    std::any m_result;
    bool m_left = false;
    QList<std::function<void(std::any)>> m_whenLeft;
};

// False once the route around `widget` left the stack; true outside a route.
bool isRouteMounted(QWidget *widget);
// Sets the result of the route around `widget`; nothing outside a route.
void setRouteResult(QWidget *widget, std::any result);

} // namespace zuvo
