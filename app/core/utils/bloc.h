#pragma once
// State holders: an immutable State value, a changed() signal emitted only when the state
// really changes, events added with add(), and per-event-kind handling:
//   concurrent  - every event runs as it comes; states arrive in the order work completes;
//   droppable   - an event of a kind that is still running is ignored;
//   restartable - a newer event of the kind cancels the running one: its later states are
//                 dropped and its cancel callbacks (request aborts) run.
// Handlers are member coroutines taking the event and its Emitter; they set state through the
// emitter, so a superseded handler cannot overwrite newer state. close() and the destructor
// cancel every running handler: after each co_await a handler checks `emitter->isDone()` before
// it touches a member (a done emitter may belong to a holder that is gone).
// Widgets read the state through select()/selectWith(): a slot tied to a context object that
// hears only of changes of the value it selected.
#include "core/utils/detach.h"
#include "core/utils/distinct.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <type_traits>
#include <variant>
#include <vector>

namespace zuvo {

enum class EventTransform { concurrent, droppable, restartable };

class Emitter
{
public:
    // True once the handler was superseded, its holder closed, or it finished.
    bool isDone() const { return m_done; }
    // Runs when the handler is cancelled (not when it finishes normally): abort requests here.
    void onCancel(std::function<void()> callback) { m_onCancel.push_back(std::move(callback)); }
    void cancel()
    {
        if (m_done)
            return;
        m_done = true;
        auto callbacks = std::move(m_onCancel);
        for (auto &callback : callbacks)
            callback();
    }
    void finish()
    {
        m_done = true;
        m_onCancel.clear();
    }

private:
    bool m_done = false;
    std::vector<std::function<void()>> m_onCancel;
};

class BlocBase : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool isClosed() const { return m_closed; }
    // Ends the holder: running handlers are cancelled and later events are ignored.
    void close();

signals:
    void changed();
    void closed();

protected:
    virtual void cancelAll() = 0;
    bool m_closed = false;
};

template<typename State, typename Event>
class Bloc : public BlocBase
{
public:
    explicit Bloc(State initial, QObject *parent = nullptr) : BlocBase(parent), m_state(std::move(initial))
    {
        m_slots.resize(std::variant_size_v<Event>);
    }
    ~Bloc() override { cancelAll(); }

    const State &state() const { return m_state; }

    // Calls `slot` with the projected value now, so the widget shows the current state, and then
    // on every change of that value (compared with ==); other changes of the state do not call
    // it. The connection lives as long as `context`, so the slot dies with its widget. A member
    // function of the context may stand for the slot.
    template<typename Projection, typename Context, typename Slot>
    QMetaObject::Connection selectWith(Projection projection, Context *context, Slot slot)
    {
        using Value = std::decay_t<std::invoke_result_t<Projection &, const State &>>;
        auto deliver = [context, slot = std::move(slot)](const Value &value) {
            if constexpr (std::is_member_function_pointer_v<Slot>)
                (context->*slot)(value);
            else
                slot(value);
        };
        auto onChange = deliverDistinct(std::invoke(projection, m_state), std::move(deliver));
        return connect(this, &BlocBase::changed, context,
            [this, projection = std::move(projection), onChange = std::move(onChange)] {
                onChange(std::invoke(projection, m_state));
            });
    }
    template<typename Field, typename Context, typename Slot>
    QMetaObject::Connection select(Field State::*field, Context *context, Slot slot)
    {
        return selectWith(field, context, std::move(slot));
    }

    void add(Event event)
    {
        if (m_closed)
            return;
        Slot &slot = m_slots[event.index()];
        if (!slot.handler) {
            qWarning().noquote() << metaObject()->className() << ": no handler for event" << event.index();
            return;
        }
        if (slot.mode == EventTransform::droppable && slot.running > 0)
            return;
        if (slot.mode == EventTransform::restartable)
            for (auto &running : slot.emitters)
                running->cancel();
        auto emitter = std::make_shared<Emitter>();
        slot.emitters.push_back(emitter);
        ++slot.running;
        detach(run(QPointer<Bloc>(this), event.index(), slot.handler(std::move(event), emitter), emitter),
               metaObject()->className());
    }

protected:
    // The handler style of every holder: a member coroutine taking the event and its emitter.
    template<typename E, typename Holder>
    void on(EventTransform mode, QCoro::Task<void> (Holder::*handler)(E, std::shared_ptr<Emitter>))
    {
        static_assert(std::is_base_of_v<Bloc, Holder>);
        Holder *holder = static_cast<Holder *>(this);
        on<E>(mode,
            std::function<QCoro::Task<void>(E, std::shared_ptr<Emitter>)>(
                [holder, handler](E event, std::shared_ptr<Emitter> emitter) {
                    return (holder->*handler)(std::move(event), std::move(emitter));
                }));
    }
    template<typename E>
    void on(EventTransform mode, std::function<QCoro::Task<void>(E, std::shared_ptr<Emitter>)> handler)
    {
        constexpr size_t index = indexOf<E>();
        m_slots[index].mode = mode;
        m_slots[index].handler = [handler = std::move(handler)](Event event,
                                                                std::shared_ptr<Emitter> emitter) {
            return handler(std::get<E>(std::move(event)), std::move(emitter));
        };
    }

    // Sets the state unless the emitter was superseded; changed() only on a real change.
    void setState(const std::shared_ptr<Emitter> &emitter, State next)
    {
        if (emitter && emitter->isDone())
            return;
        setState(std::move(next));
    }
    void setState(State next)
    {
        if (m_closed || next == m_state)
            return;
        m_state = std::move(next);
        emit changed();
    }

    void cancelAll() override
    {
        for (auto &slot : m_slots)
            for (auto &emitter : slot.emitters)
                emitter->cancel();
    }

private:
    struct Slot
    {
        EventTransform mode = EventTransform::concurrent;
        std::function<QCoro::Task<void>(Event, std::shared_ptr<Emitter>)> handler;
        int running = 0;
        std::vector<std::shared_ptr<Emitter>> emitters;
    };

    template<typename E, size_t I = 0>
    static constexpr size_t indexOf()
    {
        static_assert(I < std::variant_size_v<Event>, "not an event of this holder");
        if constexpr (std::is_same_v<E, std::variant_alternative_t<I, Event>>)
            return I;
        else
            return indexOf<E, I + 1>();
    }

    // Handlers run detached; a failure they did not turn into state is logged by detach().
    static QCoro::Task<void> run(QPointer<Bloc> self, size_t index, QCoro::Task<void> work,
                                 std::shared_ptr<Emitter> emitter)
    {
        try {
            co_await std::move(work);
        } catch (...) {
            finished(self, index, emitter);
            throw;
        }
        finished(self, index, emitter);
    }

    static void finished(const QPointer<Bloc> &self, size_t index, const std::shared_ptr<Emitter> &emitter)
    {
        emitter->finish();
        if (!self)
            return;
        Slot &slot = self->m_slots[index];
        --slot.running;
        std::erase(slot.emitters, emitter);
    }

    State m_state;
    std::vector<Slot> m_slots;
};

// Completes once `reached` holds after a publish of the holder (at once when it holds now), or
// when the holder is closed or destroyed. Not a wait on the signal itself: a queued signal that
// outlives its awaiter must not resume anything.
QCoro::Task<void> waitForState(BlocBase *bloc, std::function<bool()> reached);

} // namespace zuvo
