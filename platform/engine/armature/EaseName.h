// Easing curves named in content files ("backOut", "sine-in", "Exponential_In_Out", ...).
#pragma once

#include <optional>
#include <string>

#include "engine/actions/Ease.h"

namespace eng::detail {

// Case, blanks, '-' and '_' are ignored; "expo" stands for "exponential". Empty means linear.
// nullopt for an unknown name.
std::optional<EaseKind> easeFromName(const std::string& name);

}  // namespace eng::detail
