// Calling a function with as many of the given parameters as it declares.
#pragma once

#include <concepts>
#include <cstddef>
#include <functional>
#include <type_traits>
#include <utility>

#include "runtime/Value.h"

namespace lib {

// Calls f with args and gives its result as a value; a function that returns nothing gives undefined.
template <class F, class... A>
rt::Value invokeForValue(F& f, A&&... args) {
    using R = std::invoke_result_t<F&, A...>;
    if constexpr (std::is_void_v<R>) {
        std::invoke(f, std::forward<A>(args)...);
        return rt::Value();
    } else {
        return rt::Value(std::invoke(f, std::forward<A>(args)...));
    }
}

namespace detail {
template <class F, std::size_t... I>
constexpr bool invocableWithValues(std::index_sequence<I...>) {
    return std::is_invocable_v<F&, decltype((void)I, std::declval<const rt::Value&>())...>;
}
template <class F>
constexpr int declaredParameters() {
    if constexpr (invocableWithValues<F>(std::make_index_sequence<4>()))
        return 4;
    else if constexpr (invocableWithValues<F>(std::make_index_sequence<3>()))
        return 3;
    else if constexpr (invocableWithValues<F>(std::make_index_sequence<2>()))
        return 2;
    else if constexpr (invocableWithValues<F>(std::make_index_sequence<1>()))
        return 1;
    else if constexpr (invocableWithValues<F>(std::make_index_sequence<0>()))
        return 0;
    else if constexpr (std::is_invocable_v<F&, const rt::Args&>)
        return -1;
    else
        return -2;
}
template <class F, std::size_t... I>
rt::Value callWithValues(F& f, const rt::Args& args, std::index_sequence<I...>) {
    static const rt::Value missing;
    return invokeForValue(f, (I < args.size() ? args[I] : missing)...);
}
}  // namespace detail

// A callable together with the number of value parameters it declares (up to four). A callable
// that takes the whole argument list (rt::Function, a function value) declares none.
class DeclaredFunction {
public:
    DeclaredFunction() = default;
    // A function value; any other value gives an empty DeclaredFunction.
    DeclaredFunction(const rt::Value& function) {
        if (function.isFunction()) {
            call_ = function.asFunction();
            declared_ = 0;
        }
    }
    template <class F>
    requires(!std::same_as<std::decay_t<F>, DeclaredFunction> && !std::same_as<std::decay_t<F>, rt::Value> &&
             detail::declaredParameters<std::decay_t<F>>() >= -1) DeclaredFunction(F f) {
        using D = std::decay_t<F>;
        constexpr int n = detail::declaredParameters<D>();
        if constexpr (n >= 0) {
            call_ = [f = std::move(f)](const rt::Args& args) mutable {
                return detail::callWithValues(f, args, std::make_index_sequence<n>());
            };
        } else {
            call_ = [f = std::move(f)](const rt::Args& args) mutable { return invokeForValue(f, args); };
        }
        declared_ = n < 0 ? 0 : n;
    }

    explicit operator bool() const { return static_cast<bool>(call_); }
    // The number of parameters declared (0 for one that takes the whole list).
    std::size_t declared() const { return declared_; }
    // Calls with exactly these arguments (missing declared parameters are undefined).
    rt::Value operator()(const rt::Args& args) const { return call_(args); }

private:
    std::function<rt::Value(const rt::Args&)> call_;
    std::size_t declared_ = 0;
};

// Calls targetFunction with the first n of parameters, n being the larger of requiredParameters and the
// smaller of the parameters it declares and those given; returns its result.
rt::Value optionally(const DeclaredFunction& targetFunction, const rt::Args& parameters,
                     std::size_t requiredParameters = 0);

}  // namespace lib
