/*
 * Carries the outcome of an operation as one value: a variant holds either the data or a
 * ZuvoException. Callers ask isSuccess() or isFailed() first, then read the matching accessor.
 */
#pragma once
#include "core/network/zuvo_exception.h"

#include <utility>
#include <variant>

namespace zuvo {

template<typename T>
struct SuccessDataState
{
    T data;
};

struct FailedDataState
{
    ZuvoException error;
};

// What every repository returns: the value, or the application error.
template<typename T>
class DataState
{
public:
    // Not explicit, so a function can return either struct directly where a DataState is expected.
    DataState(SuccessDataState<T> success) : m_state(std::move(success)) {}
    DataState(FailedDataState failure) : m_state(std::move(failure)) {}

    static DataState success(T data) { return DataState(SuccessDataState<T> { std::move(data) }); }
    static DataState failure(ZuvoException error)
    {
        return DataState(FailedDataState { std::move(error) });
    }

    bool isSuccess() const { return std::holds_alternative<SuccessDataState<T>>(m_state); }
    bool isFailed() const { return !isSuccess(); }

    // Only valid for the matching kind.
    const T &data() const { return std::get<SuccessDataState<T>>(m_state).data; }
    // std::get throws std::bad_variant_access when the state is of the other kind.
    T &data() { return std::get<SuccessDataState<T>>(m_state).data; }
    const ZuvoException &error() const { return std::get<FailedDataState>(m_state).error; }

private:
    std::variant<SuccessDataState<T>, FailedDataState> m_state;
};

} // namespace zuvo
