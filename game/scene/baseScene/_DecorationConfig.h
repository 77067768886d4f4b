// What an item picker shows: the dessert and item kind it belongs to, the picture patterns of its
// buttons and of the chosen item, and the range of item numbers (both ends included).
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct _DecorationConfig {
    std::string foodName;    // "dovrincakepop", "dovrincupcake", ...
    std::string itemKind;    // "color", "cup", "topping", ...
    std::string iconFormat;  // printf pattern of the item buttons, taking the item number
    std::string itemFormat;  // printf pattern of the chosen item's picture (the screen's own use)
    std::string extraTextA;
    std::string extraTextB;
    int32_t firstIndex = 1;
    int32_t lastIndex = 1;
    int32_t zOrder = 10;

    _DecorationConfig() = default;
    _DecorationConfig(std::string food, std::string kind, std::string textA, std::string textB, std::string icon,
                      std::string item, int32_t first, int32_t last, int32_t z = 10)
        : foodName(std::move(food)),
          itemKind(std::move(kind)),
          iconFormat(std::move(icon)),
          itemFormat(std::move(item)),
          extraTextA(std::move(textA)),
          extraTextB(std::move(textB)),
          firstIndex(first),
          lastIndex(last),
          zOrder(z) {}
};
