/*
 * Cuts or pads the arguments to a computed count before the call: with one declared and two
 * required, three given become two, and one gains an undefined.
 */
#include "lib/utils/functions/optionally.h"

#include <algorithm>

namespace lib {

rt::Value optionally(const DeclaredFunction& targetFunction, const rt::Args& parameters,
                     std::size_t requiredParameters) {
    const std::size_t n =
        std::max(requiredParameters, std::min(targetFunction.declared(), parameters.size()));
    rt::Args args(parameters.begin(),
                  parameters.begin() + static_cast<std::ptrdiff_t>(std::min(n, parameters.size())));
    args.resize(n);
    return targetFunction(args);
}

}  // namespace lib
