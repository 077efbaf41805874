#pragma once
// The distinct-until-changed step of a selection: a slot hears the first value at once and then
// only values that differ (==) from the last one it heard.
#include <memory>
#include <utility>

namespace zuvo {

// Calls `deliver` with `first` now and returns the function that takes each later value.
template <typename Value, typename Deliver>
auto deliverDistinct(Value first, Deliver deliver)
{
    auto last = std::make_shared<Value>(std::move(first));
    {
        // A copy, here and below: the slot may cause a change that replaces *last.
        const Value value = *last;
        deliver(value);
    }
    return [last, deliver = std::move(deliver)](Value next) {
        if (next == *last)
            return;
        *last = std::move(next);
        const Value value = *last;
        deliver(value);
    };
}

} // namespace zuvo
