// One category of a decorating screen's bar: its name, the picture patterns of its item icons and
// of the decoration an item places, its button pictures, its item range (both ends included) and
// the z order of placed items.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct _DecorationDecConfig {
    std::string name;              // "candy", "sprinkle", "fruit", "face", "straw"
    std::string iconFormat;        // printf pattern of the bar's item icons, taking the item number
    std::string decorationFormat;  // printf pattern of the picture an item places
    std::string selectedImage;     // the category button while it is selected
    std::string normalImage;       // the category button otherwise
    int32_t first = 1;
    int32_t last = 1;
    int32_t zOrder = 10;

    _DecorationDecConfig() = default;
    // The arguments come in another order than the fields.
    _DecorationDecConfig(std::string name_, std::string selected, std::string normal, std::string icon,
                         std::string decoration, int32_t first_, int32_t last_, int32_t z = 10)
        : name(std::move(name_)),
          iconFormat(std::move(icon)),
          decorationFormat(std::move(decoration)),
          selectedImage(std::move(selected)),
          normalImage(std::move(normal)),
          first(first_),
          last(last_),
          zOrder(z) {}
};

// The decoration categories the dessert screens share; each screen lists the ones it offers, in
// its own order.
namespace decoration_categories {

inline _DecorationDecConfig candy() {
    return {"candy", "ui/dec/candy_up.png", "ui/dec/candy.png",
            "res/cake_pop/icon_decoration/icon_candies/icon_candies%d.png",
            "res/cake_pop/decoration/candices/candies%d.png", 1, 15, 10};
}

// Its decoration pattern goes unused: a sprinkle kind's pictures come from the data store.
inline _DecorationDecConfig sprinkle() {
    return {"sprinkle", "ui/dec/sprinkle_up.png", "ui/dec/sprinkle.png",
            "res/cake_pop/icon_decoration/icon_sprinkles/icon_sprinkles%d.png",
            "res/cake_pop/decoration/sprinkles/sprinkles%d.png", 1, 15, 10};
}

inline _DecorationDecConfig fruit() {
    return {"fruit", "ui/dec/fruit_up.png", "ui/dec/fruit.png",
            "res/cake_pop/icon_decoration/icon_fruits/icon_fruits%d.png",
            "res/cake_pop/decoration/fruits/fruits%d.png", 1, 15, 10};
}

inline _DecorationDecConfig face() {
    return {"face", "ui/dec/other_up.png", "ui/dec/other.png",
            "res/cake_pop/icon_decoration/icon_others/icon_others%d.png",
            "res/cake_pop/decoration/others/others%d.png", 1, 12, 10};
}

}  // namespace decoration_categories
