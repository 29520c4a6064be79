#pragma once

#include <vector>

#include <glm/vec2.hpp>

#include "modelgen/MeshPrimitive.h"
#include "modelgen/Palette.h"
#include "modelgen/SurfaceProjector.h"

namespace modelgen {

// Where a point of a face feature is in one state of the face: drawn at `xy` in the front view
// and lifted `height` off the skin.
struct DecalPoint {
  glm::vec2 xy{0.0f};
  float height = 0.0f;
};

// A face feature (an eye's white, a brow, the lips...): a grid of points drawn in the front
// view, given for the neutral face (state 0) and for each morph target (state 1 onwards), and
// laid on the skin as it is in each state. A morph can change a feature's shape as well as move
// it: a grid may fold to a line (a closed lid) or open out of one.
class DecalPatch {
 public:
  DecalPatch(Paint paint, int columns, int rows, int states);

  Paint GetPaint() const { return paint; }
  int Columns() const { return columns; }
  int Rows() const { return rows; }
  DecalPoint& At(int state, int column, int row);
  // Sets the point in every state.
  void SetAll(int column, int row, const DecalPoint& point);
  // The state whose shape gives the normals and the winding (by default the neutral one); a
  // feature that is folded flat in the neutral face takes them from where it opens.
  void SetShapeState(int state) { shapeState = state; }

  // Lays the grid on the skin, state by state (`skins[s]` is the skin in state s) as a
  // primitive with the neutral positions and a target per later state. The primitive's weights
  // are left to the caller.
  MeshPrimitive Place(const std::vector<const SurfaceProjector*>& skins) const;

 private:
  Paint paint;
  int columns;
  int rows;
  int shapeState = 0;
  std::vector<std::vector<DecalPoint>> points;
};

}  // namespace modelgen
