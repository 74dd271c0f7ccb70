/*
 * Wraps a function so that a list becomes its arguments; a non-array value gives none.
 */
#include "lib/utils/functions/spread.h"

namespace lib {

std::function<rt::Value(const rt::Value& list)> spread(DeclaredFunction targetFunction) {
    return [target = std::move(targetFunction)](const rt::Value& list) {
        return target(list.isArray() ? rt::Args(list.asArray()) : rt::Args{});
    };
}

}  // namespace lib
