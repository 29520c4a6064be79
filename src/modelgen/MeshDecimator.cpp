/*
 * Thins a mesh in place with a queue of edge collapses priced by quadrics. The constructor copies
 * the mesh into working arrays and gives each vertex the planes of its faces; Run then fills the
 * queue, drains it and writes the survivors back. Faces and vertices are only marked dead until
 * Compact, so indices stay valid throughout. Queue entries are never removed when they go out of
 * date: a stamp per vertex shows which ones still hold.
 */
#include "modelgen/MeshDecimator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <glm/geometric.hpp>
#include <iterator>
#include <queue>
#include <vector>

namespace modelgen {

namespace {

// A symmetric 4x4 quadric: the sum of squared distances to a set of planes.
struct Quadric {
  // The upper triangle of the matrix, row by row: xx, xy, xz, xd, yy, yz, yd, zz, zd, dd.
  std::array<double, 10> q{};

  static Quadric Plane(const glm::dvec3& n, double d) {
    Quadric k;
    k.q = {n.x * n.x, n.x * n.y, n.x * n.z, n.x * d, n.y * n.y,
           n.y * n.z, n.y * d,   n.z * n.z, n.z * d, d * d};
    return k;
  }
  Quadric& operator+=(const Quadric& other) {
    for (size_t i = 0; i < q.size(); ++i) {
      q[i] += other.q[i];
    }
    return *this;
  }
  // Entries off the diagonal stand for two equal matrix cells, hence the factors of 2.
  double Error(const glm::dvec3& p) const {
    const double x = p.x, y = p.y, z = p.z;
    return q[0] * x * x + 2 * q[1] * x * y + 2 * q[2] * x * z + 2 * q[3] * x + q[4] * y * y +
           2 * q[5] * y * z + 2 * q[6] * y + q[7] * z * z + 2 * q[8] * z + q[9];
  }
  // The point of least error, when the planes pin one down.
  bool Optimum(glm::dvec3& out) const {
    // Setting the error's gradient to zero gives a 3x3 linear system. Its determinant vanishes
    // when the planes are all parallel or all run along one direction, since the best point can
    // then slide freely; `out` is left alone in that case.
    const double a = q[0], b = q[1], c = q[2], e = q[4], f = q[5], i = q[7];
    const double det = a * (e * i - f * f) - b * (b * i - f * c) + c * (b * f - e * c);
    if (std::abs(det) < 1e-18) {
      return false;
    }
    const glm::dvec3 r(-q[3], -q[6], -q[8]);
    // Cramer's rule on the symmetric system.
    out.x = (r.x * (e * i - f * f) - b * (r.y * i - f * r.z) + c * (r.y * f - e * r.z)) / det;
    out.y = (a * (r.y * i - r.z * f) - r.x * (b * i - f * c) + c * (b * r.z - r.y * c)) / det;
    out.z = (a * (e * r.z - f * r.y) - b * (b * r.z - r.y * c) + r.x * (b * f - e * c)) / det;
    return true;
  }
};

// A priced collapse of edge a-b: a survives at `target` and b goes. The stamps are those of the
// two vertices when the price was worked out.
struct Candidate {
  double cost;
  uint32_t a;
  uint32_t b;
  uint32_t stampA;
  uint32_t stampB;
  glm::dvec3 target;
};

// Cheapest first; equal costs in vertex order, so the result is always the same.
struct Later {
  // priority_queue keeps its greatest element on top, so the comparison is reversed to bring up
  // the cheapest.
  bool operator()(const Candidate& x, const Candidate& y) const {
    if (x.cost != y.cost) {
      return x.cost > y.cost;
    }
    return x.a != y.a ? x.a > y.a : x.b > y.b;
  }
};

class Decimation {
 public:
  Decimation(TriangleMesh& mesh, const MeshDecimator::Options& options)
      : mesh(mesh), options(options) {
    const size_t vertexCount = mesh.positions.size();
    positions.reserve(vertexCount);
    for (const glm::vec3& p : mesh.positions) {
      positions.emplace_back(p);
    }
    faces.resize(mesh.indices.size() / 3);
    quadrics.resize(vertexCount);
    incident.resize(vertexCount);
    stamps.assign(vertexCount, 0);
    alive.assign(vertexCount, true);
    kept.resize(vertexCount);
    for (size_t v = 0; v < vertexCount; ++v) {
      // Tested once, on the original positions. Push refuses edges with a kept end, so such a
      // vertex neither moves nor disappears.
      kept[v] = options.keep && options.keep(mesh.positions[v]);
    }
    for (size_t f = 0; f < faces.size(); ++f) {
      faces[f] = {mesh.indices[3 * f], mesh.indices[3 * f + 1], mesh.indices[3 * f + 2]};
      const glm::dvec3 n = FaceNormal(faces[f]);
      const double length = glm::length(n);
      // A face without area has no plane to add, but it is still listed at its vertices below.
      // Unit normals make the errors true squared distances, whatever the face's size.
      if (length > 0.0) {
        const glm::dvec3 unit = n / length;
        const Quadric plane = Quadric::Plane(unit, -glm::dot(unit, positions[faces[f][0]]));
        for (uint32_t v : faces[f]) {
          quadrics[v] += plane;
        }
      }
      for (uint32_t v : faces[f]) {
        incident[v].push_back(static_cast<uint32_t>(f));
      }
    }
    faceAlive.assign(faces.size(), true);
    liveFaces = faces.size();
  }

  void Run() {
    // A collapse refused now may be fine once its neighbours have moved: edges are priced
    // afresh for a few passes while they still make progress.
    for (int pass = 0; pass < 4 && liveFaces > options.targetTriangles; ++pass) {
      const size_t before = liveFaces;
      PushAllEdges();
      Drain();
      if (liveFaces == before) {
        break;
      }
    }
    // Runs even when nothing collapsed, so vertices that no triangle uses are dropped in any case.
    Compact();
  }

 private:
  void PushAllEdges() {
    heap = {};
    for (size_t f = 0; f < faces.size(); ++f) {
      if (!faceAlive[f]) {
        continue;
      }
      for (int e = 0; e < 3; ++e) {
        const uint32_t a = faces[f][e];
        const uint32_t b = faces[f][(e + 1) % 3];
        // In a closed, consistently wound mesh the two faces at an edge run along it in opposite
        // directions, so this test takes each edge once.
        if (a < b) {
          Push(a, b);
        }
      }
    }
  }

  void Drain() {
    // Costs are sums of squared distances, so the limit is squared too: 0.0005 becomes 2.5e-7.
    const double limit = static_cast<double>(options.maxError) * options.maxError;
    while (liveFaces > options.targetTriangles && !heap.empty()) {
      const Candidate c = heap.top();
      heap.pop();
      // The entry is out of date if an end has gone or has moved since it was priced; a moved
      // vertex has had its edges pushed again with the new stamp.
      if (!alive[c.a] || !alive[c.b] || stamps[c.a] != c.stampA || stamps[c.b] != c.stampB) {
        continue;
      }
      // The heap is ordered by cost, so the entries left cost at least as much.
      if (c.cost > limit) {
        break;
      }
      Collapse(c);
    }
  }

  glm::dvec3 FaceNormal(const std::array<uint32_t, 3>& f) const {
    // Not normalised: its length is twice the face's area.
    return glm::cross(positions[f[1]] - positions[f[0]], positions[f[2]] - positions[f[0]]);
  }

  void Push(uint32_t a, uint32_t b) {
    if (kept[a] || kept[b]) {
      return;
    }
    // The merged vertex must answer for the planes of both ends; a plane they share counts twice.
    Quadric q = quadrics[a];
    q += quadrics[b];
    const glm::dvec3 mid = 0.5 * (positions[a] + positions[b]);
    glm::dvec3 best = mid;
    double cost = q.Error(mid);
    glm::dvec3 optimum;
    // The optimum only when it stays near the edge; otherwise the best of its ends and middle.
    if (q.Optimum(optimum) &&
        glm::distance(optimum, mid) < glm::distance(positions[a], positions[b])) {
      best = optimum;
      cost = q.Error(optimum);
    } else {
      for (const glm::dvec3& p : {positions[a], positions[b]}) {
        const double e = q.Error(p);
        if (e < cost) {
          cost = e;
          best = p;
        }
      }
    }
    // Rounding can take a cost that should be zero slightly below it, hence the clamp.
    heap.push({std::max(cost, 0.0), a, b, stamps[a], stamps[b], best});
  }

  std::vector<uint32_t> Neighbours(uint32_t v) const {
    std::vector<uint32_t> out;
    for (uint32_t f : incident[v]) {
      if (!faceAlive[f]) {
        continue;
      }
      for (uint32_t w : faces[f]) {
        if (w != v) {
          out.push_back(w);
        }
      }
    }
    // Two live faces around v usually name the same neighbour, so repeats are removed. The sorted
    // order is also what set_intersection in Acceptable relies on.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
  }

  // 1 for an equilateral triangle, towards 0 for a sliver.
  static double Quality(const glm::dvec3& p0, const glm::dvec3& p1, const glm::dvec3& p2) {
    const double area2 = glm::length(glm::cross(p1 - p0, p2 - p0));
    const double edges =
        glm::dot(p1 - p0, p1 - p0) + glm::dot(p2 - p1, p2 - p1) + glm::dot(p0 - p2, p0 - p2);
    // With sides of 1, the doubled area is 0.866 and the squared edges sum to 3, giving 1. A right
    // triangle with equal legs gives 0.866, and three equal points give 0.
    return edges > 0.0 ? 2.0 * std::sqrt(3.0) * area2 / edges : 0.0;
  }

  bool Acceptable(uint32_t a, uint32_t b, const glm::dvec3& target) const {
    // The two vertices may share only the two vertices opposite their edge; more would pinch
    // the surface.
    const std::vector<uint32_t> na = Neighbours(a);
    const std::vector<uint32_t> nb = Neighbours(b);
    std::vector<uint32_t> common;
    std::set_intersection(na.begin(), na.end(), nb.begin(), nb.end(), std::back_inserter(common));
    if (common.size() != 2) {
      return false;
    }
    for (uint32_t v : {a, b}) {
      for (uint32_t f : incident[v]) {
        if (!faceAlive[f]) {
          continue;
        }
        const auto& face = faces[f];
        const bool shared = std::find(face.begin(), face.end(), a) != face.end() &&
                            std::find(face.begin(), face.end(), b) != face.end();
        // Faces holding both ends vanish in the collapse, so their shape afterwards does not
        // matter.
        if (shared) {
          continue;
        }
        std::array<glm::dvec3, 3> moved;
        for (int k = 0; k < 3; ++k) {
          moved[k] = (face[k] == a || face[k] == b) ? target : positions[face[k]];
        }
        const glm::dvec3 before = FaceNormal(face);
        const glm::dvec3 after = glm::cross(moved[1] - moved[0], moved[2] - moved[0]);
        const double lengths = glm::length(before) * glm::length(after);
        // Refuses a face whose normal would turn by more than 60 degrees (cosine 0.5), or that has
        // no area before or after.
        if (lengths <= 0.0 || glm::dot(before, after) < 0.5 * lengths) {
          return false;
        }
        if (Quality(moved[0], moved[1], moved[2]) < 0.25) {
          return false;
        }
      }
    }
    return true;
  }

  void Collapse(const Candidate& c) {
    // A refusal changes nothing, but the entry is already off the heap; the edge returns when a
    // neighbouring collapse reprices it or the next pass starts.
    if (!Acceptable(c.a, c.b, c.target)) {
      return;
    }
    for (uint32_t f : incident[c.b]) {
      if (!faceAlive[f]) {
        continue;
      }
      auto& face = faces[f];
      // A face with both ends would become a line, so it dies; the others at b are handed to a. No
      // face ends up in a's list twice, because those that held a already have just died.
      if (std::find(face.begin(), face.end(), c.a) != face.end()) {
        faceAlive[f] = false;
        --liveFaces;
        continue;
      }
      for (uint32_t& v : face) {
        if (v == c.b) {
          v = c.a;
        }
      }
      incident[c.a].push_back(f);
    }
    std::vector<uint32_t> live;
    for (uint32_t f : incident[c.a]) {
      if (faceAlive[f]) {
        live.push_back(f);
      }
    }
    incident[c.a] = std::move(live);
    incident[c.b].clear();
    alive[c.b] = false;
    // Position, quadric and stamp must all be updated before the pushes below, which read them for
    // the new prices.
    positions[c.a] = c.target;
    quadrics[c.a] += quadrics[c.b];
    // Only the edges at the moved vertex change price; whether others may still collapse is
    // checked when they come up.
    ++stamps[c.a];
    for (uint32_t w : Neighbours(c.a)) {
      // The smaller index goes first, as in PushAllEdges, so ties between equal costs are settled
      // the same way.
      if (w < c.a) {
        Push(w, c.a);
      } else {
        Push(c.a, w);
      }
    }
  }

  void Compact() {
    // The new index of each old vertex, or -1 until a live face uses it. Vertices are thus
    // numbered in order of first use.
    std::vector<int64_t> remap(positions.size(), -1);
    TriangleMesh out;
    for (size_t f = 0; f < faces.size(); ++f) {
      if (!faceAlive[f]) {
        continue;
      }
      for (uint32_t v : faces[f]) {
        if (remap[v] < 0) {
          remap[v] = static_cast<int64_t>(out.positions.size());
          out.positions.emplace_back(positions[v]);
          // The normal is the one the vertex had before any collapse. It is read from `mesh`,
          // which therefore must have a normal per position and may be replaced only after the
          // loop.
          out.normals.push_back(mesh.normals[v]);
        }
        out.indices.push_back(static_cast<uint32_t>(remap[v]));
      }
    }
    mesh = std::move(out);
  }

  TriangleMesh& mesh;
  const MeshDecimator::Options& options;
  std::vector<glm::dvec3> positions;
  std::vector<std::array<uint32_t, 3>> faces;
  std::vector<bool> faceAlive;
  std::vector<Quadric> quadrics;
  std::vector<std::vector<uint32_t>> incident;
  std::vector<uint32_t> stamps;
  std::vector<bool> alive;
  std::vector<bool> kept;
  size_t liveFaces = 0;
  std::priority_queue<Candidate, std::vector<Candidate>, Later> heap;
};

}  // namespace

void MeshDecimator::Decimate(TriangleMesh& mesh, const Options& options) {
  Decimation(mesh, options).Run();
}

}  // namespace modelgen
