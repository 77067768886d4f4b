/*
 * Turns an easing name from content into an EaseKind by stripping separators, lowercasing,
 * shortening a leading "exponential" and looking the result up in a fixed table.
 */
#include "engine/armature/EaseName.h"

#include <cctype>
#include <utility>

namespace eng::detail {

std::optional<EaseKind> easeFromName(const std::string& name) {
    std::string k;
    for (char c : name) {
        if (c == '-' || c == '_' || c == ' ') continue;
        // The cast to unsigned char matters: tolower is undefined for a negative char, which a
        // non-ASCII byte can be.
        k += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    // The 11 letters of "exponential" give way to "expo", so "Exponential_In_Out" becomes
    // "exponentialinout", then "expoinout", which the table holds.
    if (k.rfind("exponential", 0) == 0) k = "expo" + k.substr(11);
    static const std::pair<const char*, EaseKind> kNames[] = {
        {"", EaseKind::Linear},
        {"linear", EaseKind::Linear},
        {"sinein", EaseKind::SineIn},
        {"sineout", EaseKind::SineOut},
        {"sineinout", EaseKind::SineInOut},
        {"easein", EaseKind::EaseIn},
        {"easeout", EaseKind::EaseOut},
        {"easeinout", EaseKind::EaseInOut},
        {"expoin", EaseKind::ExponentialIn},
        {"expoout", EaseKind::ExponentialOut},
        {"expoinout", EaseKind::ExponentialInOut},
        {"backin", EaseKind::BackIn},
        {"backout", EaseKind::BackOut},
        {"backinout", EaseKind::BackInOut},
        {"bouncein", EaseKind::BounceIn},
        {"bounceout", EaseKind::BounceOut},
        {"bounceinout", EaseKind::BounceInOut},
        {"elasticin", EaseKind::ElasticIn},
        {"elasticout", EaseKind::ElasticOut},
        {"elasticinout", EaseKind::ElasticInOut},
    };
    for (const auto& [n, kind] : kNames)
        if (k == n) return kind;
    return std::nullopt;
}

}  // namespace eng::detail
