// The design canvas fitted to the screen: the design offset and positions measured from the edges
// of the visible area.
#pragma once

#include "engine/base/Types.h"

namespace eng {
class Node;
}

// How one coordinate of CMVisibleRect::getPosition is measured.
enum BorderType {
    kBorderDesign = 1,   // a design coordinate, shifted by the design offset
    kBorderLeft = 2,     // from the left edge of the visible area
    kBorderRight = 4,    // from the right edge, towards the left
    kBorderTop = 8,      // from the top edge, downwards
    kBorderBottom = 16,  // from the bottom edge
};

class CMVisibleRect {
public:
    // Fits a design canvas of w x h points to the view: s = min(Pw / w, Ph / h), window =
    // (Pw / s, Ph / s). Logs and does nothing without a view or with a size <= 0.
    static void setupVisibleRect(float designWidth, float designHeight);

    // The design size last set up (640 x 960 before any set-up).
    static eng::Size getDesignSize();
    // O and (W, H): the visible origin and size of the director.
    static eng::Point getVisibleOrigin();
    static eng::Size getVisibleSize();
    static eng::Rect getVisibleRect();

    // D = O + ((W - design w) / 2, (H - design h) / 2).
    static eng::Point getDesignOffset();
    // O + (W / 2, H / 2).
    static eng::Point getCenterOfScene();

    // Per axis: kBorderDesign x + D.x (y + D.y); kBorderLeft O.x + x; kBorderRight O.x + W - x;
    // kBorderTop O.y + H - y; kBorderBottom O.y + y. A border that fits neither axis counts as the
    // design border. Negative values lie outside the visible area.
    static eng::Point getPosition(float x, float y, int borderX = kBorderDesign, int borderY = kBorderDesign);
    static eng::Point getPosition(const eng::Point& p, int borderX = kBorderDesign, int borderY = kBorderDesign) {
        return getPosition(p.x, p.y, borderX, borderY);
    }
    // node->setPosition(getPosition(x, y, borderX, borderY)); nothing for a null node.
    static void setPosition(eng::Node* node, float x, float y, int borderX = kBorderDesign,
                            int borderY = kBorderDesign);
    static void setPosition(eng::Node* node, const eng::Point& p, int borderX = kBorderDesign,
                            int borderY = kBorderDesign) {
        setPosition(node, p.x, p.y, borderX, borderY);
    }

    // Forgets the design size (a test reset).
    static void resetForTesting();
};
