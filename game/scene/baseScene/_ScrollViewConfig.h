// Where and how big an item picker is: the list's size, the bar and selection-mark pictures (an
// empty path shows no picture), where the bar rests and where it slides in from, and the distance
// between item centres.
#pragma once

#include <string>
#include <utility>

#include "engine/base/Types.h"

struct _ScrollViewConfig {
    eng::Size listSize;
    std::string backgroundPath;
    std::string selectMarkPath;
    eng::Point restPosition;
    eng::Point startPosition;
    float spacing = 0.f;

    _ScrollViewConfig() = default;
    _ScrollViewConfig(eng::Size size, std::string background, std::string selectMark, eng::Point rest,
                      eng::Point start, float itemSpacing)
        : listSize(size),
          backgroundPath(std::move(background)),
          selectMarkPath(std::move(selectMark)),
          restPosition(rest),
          startPosition(start),
          spacing(itemSpacing) {}
};
