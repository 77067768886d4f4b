// A child's touches on the item bar of a make screen: the item of a number, the centre of a node,
// and a pick that swipes the bar until the item is well on the screen before tapping it.
#pragma once

#include <gtest/gtest.h>

#include "core/ESScrollView.h"
#include "engine/node/Node.h"
#include "engine/ui/Widget.h"
#include "testing/TestHost.h"

namespace eng::picker {

inline Point centre(const Node* n) {
    const Size s = n->getStoredContentSize();
    return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
}

inline ui::Widget* item(ESScrollView* list, int number) {
    if (!list) return nullptr;
    for (ui::Widget* w : list->getItems())
        if (w->getTag() == number) return w;
    return nullptr;
}

// Swipes the bar (a finger at height y) until the item's centre lies between minX and maxX, then
// taps it and lets one frame pass.
inline void pick(testing::TestHost& host, ESScrollView* list, int number, float y, float minX = 80.f,
                 float maxX = 560.f) {
    ui::Widget* w = item(list, number);
    ASSERT_NE(w, nullptr) << number;
    for (int i = 0; i < 8 && (centre(w).x > maxX || centre(w).x < minX); ++i) {
        const bool leftwards = centre(w).x > maxX;
        host.drag(Point(leftwards ? 500.f : 140.f, y), Point(leftwards ? 200.f : 440.f, y), 10);
        host.advance(0.2);
    }
    host.tap(centre(w));
    host.step();
}

}  // namespace eng::picker
