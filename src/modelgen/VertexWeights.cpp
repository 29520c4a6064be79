/*
 * Reduces a list of joint shares to four slots by sorting them, subtracting the fifth weight and
 * dividing by what remains, or gives the whole vertex to one joint.
 */
#include "modelgen/VertexWeights.h"

#include <algorithm>
#include <vector>

namespace modelgen {

VertexWeights VertexWeights::Rigid(Joint joint) {
  VertexWeights w;
  w.joints = {static_cast<uint8_t>(joint), 0, 0, 0};
  w.weights = {1.0f, 0.0f, 0.0f, 0.0f};
  return w;
}

VertexWeights VertexWeights::FromShares(std::span<const std::pair<Joint, float>> shares) {
  std::vector<std::pair<Joint, double>> sorted;
  for (const auto& [joint, weight] : shares) {
    sorted.emplace_back(joint, std::max(0.0, static_cast<double>(weight)));
  }
  // Heaviest first; equal weights in joint order, so the result never depends on the input's.
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return a.second != b.second ? a.second > b.second : Index(a.first) < Index(b.first);
  });
  // Shares of 0.4, 0.3, 0.2, 0.1 and 0.1 give a floor of 0.1 and weights of about 0.5, 0.33, 0.17
  // and 0.
  const double floor = sorted.size() > 4 ? sorted[4].second : 0.0;
  VertexWeights w;
  double total = 0.0;
  const size_t kept = std::min<size_t>(4, sorted.size());
  for (size_t i = 0; i < kept; ++i) {
    total += sorted[i].second - floor;
  }
  // Five equal heaviest shares also end here, as each less the floor is 0; the lowest joint index
  // among them wins.
  if (total <= 0.0) {
    return Rigid(sorted.empty() ? Joint::Hips : sorted.front().first);
  }
  for (size_t i = 0; i < kept; ++i) {
    w.joints[i] = static_cast<uint8_t>(sorted[i].first);
    w.weights[i] = static_cast<float>((sorted[i].second - floor) / total);
  }
  return w;
}

}  // namespace modelgen
