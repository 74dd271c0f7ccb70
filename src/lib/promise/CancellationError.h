// The reason of a cancelled promise.
#pragma once

#include <string>

#include "runtime/Value.h"

namespace lib {

class CancellationError : public rt::Error {
public:
    explicit CancellationError(std::string reason) : rt::Error(std::move(reason)) {}
};

}  // namespace lib
