/*
 * Turns linear progress into eased progress with one formula per curve kind. Both public functions
 * return the ends unchanged, settle the rate or period, evaluate the shared formula in double
 * precision and narrow the result to float. The mirrored function runs the same formula backwards
 * in time, so no kind needs a reversed twin. Nothing is stored between calls.
 */
#include "engine/actions/Ease.h"

#include <cmath>
#include <numbers>

namespace eng {

namespace {

constexpr double kBack = 1.70158;
constexpr double kPi = std::numbers::pi;

// Four parabolas share the factor 7.5625 = 2.75 * 2.75, and their offsets make neighbours meet at
// 1. At t = 2 / 2.75 the second arc gives 7.5625 * (0.5 / 2.75)^2 + 0.75 = 0.25 + 0.75 = 1.
double bounceOut(double t) {
    if (t < 1.0 / 2.75) return 7.5625 * t * t;
    if (t < 2.0 / 2.75) {
        t -= 1.5 / 2.75;
        return 7.5625 * t * t + 0.75;
    }
    if (t < 2.5 / 2.75) {
        t -= 2.25 / 2.75;
        return 7.5625 * t * t + 0.9375;
    }
    t -= 2.625 / 2.75;
    return 7.5625 * t * t + 0.984375;
}

double curve(EaseKind kind, double t, double p) {
    switch (kind) {
        case EaseKind::Linear:
            return t;
        case EaseKind::SineIn:
            return 1.0 - std::cos(t * kPi / 2.0);
        case EaseKind::SineOut:
            return std::sin(t * kPi / 2.0);
        case EaseKind::SineInOut:
            return -0.5 * (std::cos(kPi * t) - 1.0);
        case EaseKind::EaseIn:
            return std::pow(t, p);
        case EaseKind::EaseOut:
            return std::pow(t, 1.0 / p);
        case EaseKind::EaseInOut: {
            // The halves mirror each other around 0.5: with p = 2, t = 0.25 gives 0.125 and t =
            // 0.75 gives 0.875.
            double u = t * 2.0;
            if (u < 1.0) return 0.5 * std::pow(u, p);
            return 1.0 - 0.5 * std::pow(2.0 - u, p);
        }
        case EaseKind::ExponentialIn:
            // At t = 0 this formula yields 2^-10, about 0.001, so the exact ends depend on the
            // checks in the callers.
            return std::pow(2.0, 10.0 * (t - 1.0));
        case EaseKind::ExponentialOut:
            return 1.0 - std::pow(2.0, -10.0 * t);
        case EaseKind::ExponentialInOut:
            if (t < 0.5) return 0.5 * std::pow(2.0, 10.0 * (2.0 * t - 1.0));
            return 0.5 * (2.0 - std::pow(2.0, -10.0 * (2.0 * t - 1.0)));
        case EaseKind::BackIn:
            // The result leaves [0, 1]: t = 0.5 gives about -0.088. Code that uses eased values
            // must accept such overshoot.
            return t * t * ((kBack + 1.0) * t - kBack);
        case EaseKind::BackOut: {
            double u = t - 1.0;
            return u * u * ((kBack + 1.0) * u + kBack) + 1.0;
        }
        case EaseKind::BackInOut: {
            const double s = kBack * 1.525;
            double u = t * 2.0;
            if (u < 1.0) return u * u * ((s + 1.0) * u - s) / 2.0;
            u -= 2.0;
            return (u * u * ((s + 1.0) * u + s) + 2.0) / 2.0;
        }
        case EaseKind::BounceIn:
            return 1.0 - bounceOut(1.0 - t);
        case EaseKind::BounceOut:
            return bounceOut(t);
        case EaseKind::BounceInOut:
            if (t < 0.5) return (1.0 - bounceOut(1.0 - 2.0 * t)) * 0.5;
            return bounceOut(2.0 * t - 1.0) * 0.5 + 0.5;
        case EaseKind::ElasticIn: {
            double u = t - 1.0;
            return -std::pow(2.0, 10.0 * u) * std::sin((u - p / 4.0) * 2.0 * kPi / p);
        }
        case EaseKind::ElasticOut:
            return std::pow(2.0, -10.0 * t) * std::sin((t - p / 4.0) * 2.0 * kPi / p) + 1.0;
        case EaseKind::ElasticInOut: {
            double u = t * 2.0 - 1.0;
            double w = std::sin((u - p / 4.0) * 2.0 * kPi / p);
            if (u < 0.0) return -0.5 * std::pow(2.0, 10.0 * u) * w;
            return std::pow(2.0, -10.0 * u) * w * 0.5 + 1.0;
        }
    }
    return t;
}

double resolveParam(EaseKind kind, float param) {
    // NaN needs its own test because NaN <= 0 is false. Replacing zero and negative values also
    // protects the divisions by p in the EaseOut and elastic formulas.
    if (std::isnan(param) || param <= 0.f) return easeDefaultParam(kind);
    return param;
}

}  // namespace

float easeDefaultParam(EaseKind kind) {
    switch (kind) {
        case EaseKind::EaseIn:
        case EaseKind::EaseOut:
            return 1.2f;
        case EaseKind::EaseInOut:
            return 2.f;
        case EaseKind::ElasticIn:
            return 1.5f;
        case EaseKind::ElasticOut:
            return 0.7f;
        case EaseKind::ElasticInOut:
            return 0.45f;
        default:
            return 0.f;
    }
}

float easeValue(EaseKind kind, float t, float param) {
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    return static_cast<float>(curve(kind, t, resolveParam(kind, param)));
}

float easeValueMirrored(EaseKind kind, float t, float param) {
    if (t == 0.f) return 0.f;
    if (t == 1.f) return 1.f;
    // With EaseIn at rate 2, t = 0.25 gives 1 - 0.75^2 = 0.4375.
    return static_cast<float>(1.0 - curve(kind, 1.0 - static_cast<double>(t), resolveParam(kind, param)));
}

}  // namespace eng
