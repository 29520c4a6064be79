/*
 * Finds open, doubled or misdirected edges by counting each directed edge and then looking up its
 * reverse.
 */
#include "MeshTopology.h"

#include <map>
#include <utility>

size_t MeshTopology::BadEdges(const modelgen::TriangleMesh& mesh) {
  std::map<std::pair<uint32_t, uint32_t>, int> directed;
  for (size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
    for (int e = 0; e < 3; ++e) {
      ++directed[{mesh.indices[t + e], mesh.indices[t + (e + 1) % 3]}];
    }
  }
  size_t bad = 0;
  for (const auto& [edge, count] : directed) {
    const auto reverse = directed.find({edge.second, edge.first});
    // An open border edge adds one, since its missing reverse has no entry to visit.
    if (count != 1 || reverse == directed.end() || reverse->second != 1) {
      ++bad;
    }
  }
  return bad;
}
