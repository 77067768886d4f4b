// Easing curves: each maps progress t in [0, 1] to eased progress, exactly 0 at t = 0 and exactly 1
// at t = 1 (the ends are special-cased), so an eased action ends exactly on its target.
#pragma once

#include <limits>

namespace eng {

enum class EaseKind {
    Linear,
    SineIn,
    SineOut,
    SineInOut,
    EaseIn,     // t^rate, rate 1.2 by default
    EaseOut,    // t^(1/rate)
    EaseInOut,  // rate 2 by default
    ExponentialIn,
    ExponentialOut,
    ExponentialInOut,
    BackIn,
    BackOut,
    BackInOut,
    BounceIn,
    BounceOut,
    BounceInOut,
    ElasticIn,     // period 1.5 by default
    ElasticOut,    // period 0.7 by default
    ElasticInOut,  // period 0.45 by default
};

// Pass as the parameter to use the kind's default rate or period.
inline constexpr float kEaseDefaultParam = std::numeric_limits<float>::quiet_NaN();

// The parameter the kind uses when given kEaseDefaultParam (0 for kinds without one).
float easeDefaultParam(EaseKind kind);
// Eased progress for t. The parameter is the rate (EaseIn/Out/InOut) or the period (Elastic*).
float easeValue(EaseKind kind, float t, float param = kEaseDefaultParam);
// The time-mirrored curve 1 - f(1 - t): the easing of a reversed action.
float easeValueMirrored(EaseKind kind, float t, float param = kEaseDefaultParam);

}  // namespace eng
