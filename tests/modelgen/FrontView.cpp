/*
 * Rasterises triangles into a grid of pixels with a depth buffer. The constructor sizes the grid,
 * Draw may be called repeatedly and keeps the nearest surface per pixel over all calls, and Count
 * then tallies the result. The order of draws matters only where depths are equal.
 */
#include "FrontView.h"

#include <algorithm>
#include <cmath>
#include <limits>

// Depth starts at minus infinity so that any surface beats it, and material at -1 for a pixel that
// nothing covers.
FrontView::FrontView(const glm::vec2& lo, const glm::vec2& hi, float pixel)
    : lo(lo),
      pixel(pixel),
      width(static_cast<int>(std::ceil((hi.x - lo.x) / pixel))),
      height(static_cast<int>(std::ceil((hi.y - lo.y) / pixel))),
      depth(static_cast<size_t>(width) * height, -std::numeric_limits<float>::infinity()),
      material(static_cast<size_t>(width) * height, -1) {}

void FrontView::Draw(const std::vector<glm::vec3>& positions, const std::vector<uint32_t>& indices,
                     int paint) {
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    glm::vec3 p[3];
    for (int k = 0; k < 3; ++k) {
      const glm::vec3 v = positions[indices[t + k]];
      p[k] = {(v.x - lo.x) / pixel, (v.y - lo.y) / pixel, v.z};
    }
    // Twice the signed area. Dividing by it below cancels the sign, so triangles of either winding
    // are drawn.
    const float area =
        (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[1].y - p[0].y) * (p[2].x - p[0].x);
    if (std::abs(area) < 1e-12f) {
      continue;  // Edge-on or folded flat: covers nothing.
    }
    // Clamped to the grid; a triangle wholly outside leaves an empty range.
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].x, p[1].x, p[2].x}))));
    const int x1 =
        std::min(width - 1, static_cast<int>(std::ceil(std::max({p[0].x, p[1].x, p[2].x}))));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min({p[0].y, p[1].y, p[2].y}))));
    const int y1 =
        std::min(height - 1, static_cast<int>(std::ceil(std::max({p[0].y, p[1].y, p[2].y}))));
    for (int y = y0; y <= y1; ++y) {
      for (int x = x0; x <= x1; ++x) {
        const float px = static_cast<float>(x) + 0.5f;
        const float py = static_cast<float>(y) + 0.5f;
        // Barycentric weights at the pixel's centre. For corners (0,0), (4,0), (0,4) and centre
        // (0.5,0.5) they are 0.75, 0.125 and 0.125; a negative one means outside.
        const float w0 = ((p[1].x - px) * (p[2].y - py) - (p[1].y - py) * (p[2].x - px)) / area;
        const float w1 = ((p[2].x - px) * (p[0].y - py) - (p[2].y - py) * (p[0].x - px)) / area;
        const float w2 = 1.0f - w0 - w1;
        if (w0 < 0.0f || w1 < 0.0f || w2 < 0.0f) {
          continue;
        }
        const float z = w0 * p[0].z + w1 * p[1].z + w2 * p[2].z;
        const size_t i = static_cast<size_t>(y) * width + x;
        // The viewer looks along -z, so a larger z is nearer.
        if (z > depth[i]) {
          depth[i] = z;
          material[i] = paint;
        }
      }
    }
  }
}

int FrontView::Count(const std::set<int>& materials) const {
  return static_cast<int>(std::count_if(material.begin(), material.end(),
                                        [&](int m) { return materials.count(m) > 0; }));
}
