#pragma once
// Pull-to-refresh on a state holder: the event goes to the holder and the wait ends once its
// state has settled. The indicator a list shows meanwhile lives as long as this wait, so every
// list that refreshes through a holder waits the same way.
#include "core/utils/bloc.h"

#include <QCoroTask>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace zuvo {

template<typename Holder>
using HolderState = std::decay_t<decltype(std::declval<const Holder &>().state())>;

// A paged list is settled when neither its first page, a next page nor a refresh loads.
template<typename State>
bool pagedListSettled(const State &state)
{
    return !state.loading && !state.loadingMore && !state.refreshing;
}

// Adds `event` and completes once `settled` holds for the holder's state, or the holder closes.
// A holder that turns the event down while other work runs settles with that work's end.
template<typename Holder, typename Event>
QCoro::Task<void> addAndSettle(std::shared_ptr<Holder> holder, Event event,
    bool (*settled)(const std::type_identity_t<HolderState<Holder>> &))
{
    holder->add(std::move(event));
    // The shared pointer in this frame keeps the holder alive for the wait.
    Holder *raw = holder.get();
    // Named: a lambda with captures that is a temporary of a co_await expression is destroyed
    // twice by GCC 12.
    std::function<bool()> reached = [raw, settled] { return settled(raw->state()); };
    co_await waitForState(raw, std::move(reached));
}

// The refresh of a paged list: ends with the refresh's answer, or with the page that was
// loading when the holder turned the refresh down.
template<typename Holder, typename Event>
QCoro::Task<void> refreshPagedList(std::shared_ptr<Holder> holder, Event event)
{
    return addAndSettle(std::move(holder), std::move(event), &pagedListSettled<HolderState<Holder>>);
}

} // namespace zuvo
