/*
 * Reads a rendered texture back into memory and scans its pixel columns from row 0 onwards, noting
 * the first and last row whose alpha passes the threshold.
 */
#include "scene/make_utils/PicHelp.h"

#include "engine/render/Image.h"
#include "engine/render/RenderTexture.h"

using namespace eng;

namespace {
constexpr int kOpaqueAlpha = 150;
}

void PicHelp::caluteImage(RenderTexture* texture, std::vector<int>& topEdges, std::vector<int>& bottomEdges) {
    topEdges.clear();
    bottomEdges.clear();
    if (!texture) return;
    RefPtr<Image> image(texture->readImage());
    // Both lists are already empty here, so a failed read leaves no stale columns; callers must
    // check the size before indexing by x.
    if (!image) return;
    const int w = image->getWidth();
    const int h = image->getHeight();
    const uint8_t* px = image->getData();
    topEdges.reserve(static_cast<size_t>(w > 0 ? w : 0));
    bottomEdges.reserve(static_cast<size_t>(w > 0 ? w : 0));
    for (int x = 0; x < w; ++x) {
        int first = -1;
        int last = -1;
        for (int y = 0; y < h; ++y) {
            // Assumes four bytes per pixel with alpha last and no row padding.
            if (px[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + 3] > kOpaqueAlpha) {
                if (first < 0) first = y;
                last = y;
            }
        }
        topEdges.push_back(first < 0 ? 0 : h - first);
        bottomEdges.push_back(first < 0 ? 0 : h - last);
    }
}
