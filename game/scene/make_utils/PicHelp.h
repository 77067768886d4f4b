// The column scan of a rendered picture, for the sprinkle dropper.
#pragma once

#include <vector>

namespace eng {
class RenderTexture;
}

class PicHelp {
public:
    // For each pixel column of the texture, the height (counted up from the bottom row's lower
    // edge) of the upper and of the lower edge of its opaque part (alpha above 150); 0 and 0 for a
    // column without one. Both lists are emptied first and get one entry per column.
    static void caluteImage(eng::RenderTexture* texture, std::vector<int>& topEdges, std::vector<int>& bottomEdges);
};
