// How a promise was settled.
#pragma once

namespace lib {

enum class CompletionAction { FULFILL, REJECT };

// "fulfill" or "reject".
constexpr const char* toString(CompletionAction action) {
    return action == CompletionAction::FULFILL ? "fulfill" : "reject";
}

}  // namespace lib
