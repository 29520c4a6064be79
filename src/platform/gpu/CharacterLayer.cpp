/*
 * Draws the scene's skinned 3D figures with OpenGL ES and copies them into a target framebuffer.
 * Prepare runs first: it samples each pose, fills the figure list, unites the figures' screen
 * boxes and returns a hash of what it gathered. Draw then reads that list and box, renders into a
 * multisampled buffer that need only hold the box, resolves it into a plain copy and blits that to
 * the target. Vertex buffers are cached per model between frames, and the render buffers are kept
 * and only grow. The constructor, Draw and the destructor call OpenGL, so its context must be
 * current there.
 */
#include "platform/gpu/CharacterLayer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <cstring>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/engine/FrameLoop.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/graphics/Animator.h"
#include "platform/graphics/Camera.h"
#include "platform/graphics/SkinnedMesh.h"
#include "platform/graphics/SkinnedModel.h"
#include "platform/graphics/Transform.h"

namespace platform::gpu {

namespace {

// Must equal the length of u_joints in the vertex shader, since Draw uploads at most this many
// matrices; change both together.
constexpr int kMaxJoints = 64;
constexpr float kNear = 0.1f;
constexpr float kFar = 100.0f;
// How far the surface reaches beyond the joints and the rest pose's bounds, in metres.
constexpr float kFleshMargin = 0.15f;

// Morph offsets are added to the rest shape before skinning, so the joints carry the morphed
// surface along.
constexpr const char* kVertexShader = R"(#version 300 es
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in uvec4 a_joints;
layout(location = 3) in vec4 a_weights;
layout(location = 4) in vec3 a_morphPosition0;
layout(location = 5) in vec3 a_morphNormal0;
layout(location = 6) in vec3 a_morphPosition1;
layout(location = 7) in vec3 a_morphNormal1;
// Each joint's matrix already taken into view space (the object and the camera folded in), as
// its affine part: four columns of three.
uniform mat4x3 u_joints[64];
uniform vec2 u_morphWeights;
uniform mat4 u_projection;
out vec3 v_normal;
out vec3 v_position;
void main() {
  vec3 position = a_position + u_morphWeights.x * a_morphPosition0 +
                  u_morphWeights.y * a_morphPosition1;
  vec3 normal = a_normal + u_morphWeights.x * a_morphNormal0 + u_morphWeights.y * a_morphNormal1;
  mat4x3 skin = a_weights.x * u_joints[a_joints.x] + a_weights.y * u_joints[a_joints.y] +
                a_weights.z * u_joints[a_joints.z] + a_weights.w * u_joints[a_joints.w];
  vec3 seen = skin * vec4(position, 1.0);
  v_position = seen;
  // Joints and the object scale evenly: the matrix turns normals as it turns the surface.
  v_normal = mat3(skin) * normal;
  gl_Position = u_projection * vec4(seen, 1.0);
}
)";

// View space: +x right, +y up, +z away from the camera. Soft light for a stylised figure: a
// warm key from the upper left in front, a cool fill from the right, a rim that outlines it
// against the backdrop, and an ambient from sky to ground; a little specular, less the rougher
// the material.
constexpr const char* kFragmentShader = R"(#version 300 es
precision highp float;
in vec3 v_normal;
in vec3 v_position;
uniform vec4 u_baseColor;
uniform float u_roughness;
out vec4 fragColor;
void main() {
  vec3 n = normalize(v_normal);
  vec3 toEye = normalize(-v_position);
  if (dot(n, toEye) < 0.0) {
    n = -n;
  }
  vec3 key = normalize(vec3(-0.45, 0.55, -0.70));
  vec3 fill = normalize(vec3(0.70, 0.10, -0.55));
  float keyLight = max(dot(n, key), 0.0);
  // Wrapped: the shadow side stays soft.
  float soft = clamp((dot(n, key) + 0.35) / 1.35, 0.0, 1.0);
  float fillLight = max(dot(n, fill), 0.0);
  vec3 sky = vec3(0.58, 0.62, 0.68);
  vec3 ground = vec3(0.40, 0.36, 0.33);
  vec3 ambient = mix(ground, sky, n.y * 0.5 + 0.5);
  vec3 light = ambient * 0.55 + vec3(1.0, 0.96, 0.90) * (0.55 * soft + 0.25 * keyLight) +
               vec3(0.80, 0.86, 1.0) * 0.20 * fillLight;
  vec3 colour = u_baseColor.rgb * light;
  float shininess = mix(64.0, 4.0, clamp(u_roughness, 0.0, 1.0));
  vec3 halfway = normalize(key + toEye);
  float specular = pow(max(dot(n, halfway), 0.0), shininess) * (1.0 - u_roughness) * 0.35;
  float rim = pow(1.0 - max(dot(n, toEye), 0.0), 3.0) * 0.30;
  colour += vec3(specular) + vec3(1.0, 0.97, 0.92) * rim;
  fragColor = vec4(clamp(colour, 0.0, 1.0), 1.0);
}
)";

// Each byte is folded in before the multiply, so the order of bytes and of calls changes the
// result, and a size of 0 returns the hash as it came. Types passed here must have no padding,
// whose bytes could differ between equal values.
uint64_t Mix(uint64_t hash, const void* data, size_t size) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) {
    hash = (hash ^ bytes[i]) * 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::unique_ptr<CharacterLayer> CharacterLayer::Create(std::string* error) {
  auto program = GlProgram::Build("character", kVertexShader, kFragmentShader, error);
  if (!program) {
    return nullptr;
  }
  return std::unique_ptr<CharacterLayer>(new CharacterLayer(std::move(program)));
}

CharacterLayer::CharacterLayer(std::unique_ptr<GlProgram> built) : program(std::move(built)) {
  int most = 0;
  glGetIntegerv(GL_MAX_SAMPLES, &most);
  samples = std::min(4, most);
}

CharacterLayer::~CharacterLayer() {
  cache.clear();
  if (framebuffer != 0) {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteRenderbuffers(1, &colour);
    glDeleteRenderbuffers(1, &depth);
    glDeleteFramebuffers(1, &resolved);
    glDeleteRenderbuffers(1, &resolvedColour);
  }
}

// An empty box counts as nothing rather than as a point at the origin, so Prepare can start from
// Box{}. Boxes {10, 20, 30, 40} and {50, 10, 20, 20} reach right to 70 and up to 60, giving {10,
// 10, 60, 50}.
CharacterLayer::Box CharacterLayer::Union(const Box& a, const Box& b) {
  if (a.width <= 0 || a.height <= 0) {
    return b;
  }
  if (b.width <= 0 || b.height <= 0) {
    return a;
  }
  const int x0 = std::min(a.x, b.x);
  const int y0 = std::min(a.y, b.y);
  return Box{x0, y0, std::max(a.x + a.width, b.x + b.width) - x0,
             std::max(a.y + a.height, b.y + b.height) - y0};
}

CharacterLayer::Box CharacterLayer::ScreenBox(const Figure& figure, const Pose& pose, int width,
                                              int height) const {
  // The rest pose's bounds with the posed joints, widened for the flesh around the joints.
  std::vector<glm::mat4> joints;
  figure.model->skeleton.ModelMatrices(pose, joints);
  glm::vec3 low = figure.model->boundsMin;
  glm::vec3 high = figure.model->boundsMax;
  for (const glm::mat4& joint : joints) {
    low = glm::min(low, glm::vec3(joint[3]));
    high = glm::max(high, glm::vec3(joint[3]));
  }
  const glm::vec3 margin(kFleshMargin);
  low -= margin;
  high += margin;
  // The search starts from the opposite edges of the target. A figure wholly to one side therefore
  // still gets a strip one pixel wide, not an empty box.
  glm::vec2 least(static_cast<float>(width), static_cast<float>(height));
  glm::vec2 most(0.0f);
  for (int corner = 0; corner < 8; ++corner) {
    const glm::vec3 p((corner & 1) ? high.x : low.x, (corner & 2) ? high.y : low.y,
                      (corner & 4) ? high.z : low.z);
    const glm::vec4 clip = projection * figure.modelView * glm::vec4(p, 1.0f);
    // Under this projection w is the depth in front of the camera. Dividing by a value near or
    // below zero would throw the point far off or mirror it.
    if (clip.w <= kNear) {
      // Reaching behind the camera: the whole target.
      return Box{0, 0, width, height};
    }
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    const glm::vec2 pixel((ndc.x + 1) * 0.5f * width, (ndc.y + 1) * 0.5f * height);
    least = glm::min(least, pixel);
    most = glm::max(most, pixel);
  }
  // One spare pixel on each side, then cut to the target: 10.4 to 20.2 becomes 9 to 22, a width of
  // 13.
  const int x0 = std::clamp(static_cast<int>(std::floor(least.x)) - 1, 0, width);
  const int y0 = std::clamp(static_cast<int>(std::floor(least.y)) - 1, 0, height);
  const int x1 = std::clamp(static_cast<int>(std::ceil(most.x)) + 1, 0, width);
  const int y1 = std::clamp(static_cast<int>(std::ceil(most.y)) + 1, 0, height);
  return Box{x0, y0, x1 - x0, y1 - y0};
}

// Must run before Draw in a frame, since Draw takes its figures, box and projection from here. The
// hash stays the same while the inputs it covers do; 0 means there is nothing to draw. Each figure
// shares ownership of its model, which keeps the model alive at least until the next Prepare.
uint64_t CharacterLayer::Prepare(int width, int height) {
  figures.clear();
  box = Box{};
  const Camera* camera = Camera::Main();
  if (camera == nullptr || !FrameLoop::HasCurrent() || width <= 0 || height <= 0) {
    return 0;
  }
  // The flat figure's projection: the camera's field of view and aspect.
  projection =
      glm::perspectiveLH_NO(glm::radians(camera->FieldOfView()), camera->Aspect(), kNear, kFar);
  const Transform& eye = Transform::Of(camera->GetSceneObject());
  // The inverse of the camera's placement: the world is moved to put the eye at the origin, then
  // turned against its rotation. The camera's scale plays no part.
  const glm::mat4 view = glm::mat4_cast(glm::inverse(eye.Rotation())) *
                         glm::translate(glm::mat4(1.0f), -eye.Position());
  uint64_t hash = 0xcbf29ce484222325ULL;
  hash = Mix(hash, glm::value_ptr(projection), sizeof(glm::mat4));
  hash = Mix(hash, glm::value_ptr(view), sizeof(glm::mat4));
  for (const SkinnedMesh* mesh : FrameLoop::Current().Scenes().FindComponents<SkinnedMesh>()) {
    if (!mesh->IsActiveAndEnabled() || !mesh->Model()) {
      continue;
    }
    Figure figure;
    figure.mesh = mesh;
    figure.model = mesh->Model();
    SceneObject& object = mesh->GetSceneObject();
    figure.modelView = view * Transform::Of(object).LocalToWorldMatrix();
    Pose pose;
    const Animator* animator = object.GetComponent<Animator>();
    if (animator == nullptr || !animator->SamplePose(pose)) {
      pose = figure.model->skeleton.RestPose();
    }
    figure.model->skeleton.SkinMatrices(pose, figure.skin);
    // Folded into each joint here, once, rather than for every vertex on the GPU.
    figure.joints.clear();
    for (const glm::mat4& joint : figure.skin) {
      // Narrowing to 4x3 drops the bottom row, which is 0, 0, 0, 1 for affine transforms, and
      // leaves 48 bytes per joint instead of 64.
      figure.joints.emplace_back(figure.modelView * joint);
    }
    for (const auto& part : figure.model->meshes) {
      glm::vec2 weights(0.0f);
      // Targets past the limit are ignored, and one whose name the mesh does not know weighs 0. A
      // shape weight of 35 becomes 0.35, and 150 is held at 1.
      for (size_t t = 0; t < part.targetNames.size() && t < ModelBuffers::kMorphTargets; ++t) {
        const int shape = mesh->GetBlendShapeIndex(part.targetNames[t]);
        // Shapes weigh 0..100, morph targets 0..1.
        weights[static_cast<int>(t)] =
            shape >= 0 ? std::clamp(mesh->GetBlendShapeWeight(shape) / 100.0f, 0.0f, 1.0f) : 0.0f;
      }
      // One entry per mesh, pushed even when it has no targets, because Draw looks the weights up
      // by mesh index.
      figure.morphWeights.push_back(weights);
    }
    box = Union(box, ScreenBox(figure, pose, width, height));
    const SkinnedModel* address = figure.model.get();
    hash = Mix(hash, &address, sizeof address);
    hash = Mix(hash, glm::value_ptr(figure.modelView), sizeof(glm::mat4));
    hash = Mix(hash, figure.joints.data(), figure.joints.size() * sizeof(glm::mat4x3));
    hash = Mix(hash, figure.morphWeights.data(), figure.morphWeights.size() * sizeof(glm::vec2));
    figures.push_back(std::move(figure));
  }
  hash = Mix(hash, &box, sizeof box);
  return figures.empty() ? 0 : hash;
}

// Sizes never shrink and are rounded up to multiples of 64: 64 stays 64 and 70 becomes 128.
// Growing in one direction keeps the other's earlier size, and all the buffers get new storage.
// False means a framebuffer is incomplete, and Draw then returns early.
bool CharacterLayer::Target(int width, int height) {
  if (framebuffer != 0 && width <= targetWidth && height <= targetHeight) {
    return true;
  }
  // Rounded up, so that a figure that moves a little does not make it again.
  targetWidth = std::max(targetWidth, (width + 63) / 64 * 64);
  targetHeight = std::max(targetHeight, (height + 63) / 64 * 64);
  if (framebuffer == 0) {
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glGenRenderbuffers(1, &depth);
    glGenFramebuffers(1, &resolved);
    glGenRenderbuffers(1, &resolvedColour);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, colour);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, targetWidth, targetHeight);
  glBindRenderbuffer(GL_RENDERBUFFER, depth);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, targetWidth,
                                   targetHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindRenderbuffer(GL_RENDERBUFFER, resolvedColour);
  // Single-sampled, and in the same format as the multisampled colour, as OpenGL ES 3.0 requires
  // of a resolve.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, targetWidth, targetHeight);
  glBindFramebuffer(GL_FRAMEBUFFER, resolved);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolvedColour);
  return complete && glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

ModelBuffers& CharacterLayer::BuffersOf(const std::shared_ptr<const SkinnedModel>& model) {
  // Keys are bare addresses. Dropping entries whose model is gone frees their buffers and keeps a
  // new model at a reused address from getting the old one's.
  for (auto it = cache.begin(); it != cache.end();) {
    it = it->second.model.expired() ? cache.erase(it) : std::next(it);
  }
  CachedBuffers& entry = cache[model.get()];
  if (!entry.buffers || entry.model.lock() != model) {
    entry.model = model;
    entry.buffers = std::make_unique<ModelBuffers>(*model);
  }
  return *entry.buffers;
}

// With nothing to draw, the target is left untouched. Otherwise it ends bound with a full
// viewport, and depth test, culling and blending are left off whatever they were before; only the
// scissor test is restored.
void CharacterLayer::Draw(unsigned target, int width, int height, const StyleColor& clear) {
  drawn.clear();
  if (figures.empty() || box.width <= 0 || box.height <= 0 || !Target(box.width, box.height)) {
    return;
  }
  // The samples are held only for the figures' box: the viewport puts the target's pixel
  // (box.x, box.y) at the buffer's origin.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  // The scissor box is in target coordinates; left on, it would cut the clear and the drawing in
  // the wrong place in this buffer, whose origin differs.
  GLboolean scissored = GL_FALSE;
  glGetBooleanv(GL_SCISSOR_TEST, &scissored);
  glDisable(GL_SCISSOR_TEST);
  // For a box at (200, 100) the origin becomes (-200, -100); the size stays the target's, so the
  // projection keeps its scale.
  glViewport(-box.x, -box.y, width, height);
  // The later blit replaces pixels instead of blending, so the box's uncovered parts must already
  // hold the clear colour. It is premultiplied: red 1 at alpha 0.5 is cleared as 0.5.
  glClearColor(clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a);
  glClearDepthf(1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // A closed surface shows only its front faces; an open one (its material double-sided) both.
  glCullFace(GL_BACK);
  glFrontFace(GL_CCW);
  glDisable(GL_BLEND);
  program->Use();
  glUniformMatrix4fv(program->Uniform("u_projection"), 1, GL_FALSE, glm::value_ptr(projection));
  const int joints = program->Uniform("u_joints");
  const int morphWeights = program->Uniform("u_morphWeights");
  const int baseColor = program->Uniform("u_baseColor");
  const int roughness = program->Uniform("u_roughness");
  for (const Figure& figure : figures) {
    glUniformMatrix4x3fv(joints, std::min(kMaxJoints, static_cast<int>(figure.joints.size())),
                         GL_FALSE, glm::value_ptr(figure.joints.front()));
    for (const ModelBuffers::Primitive& primitive : BuffersOf(figure.model).Primitives()) {
      const glm::vec2 weights = figure.morphWeights[primitive.mesh];
      glUniform2f(morphWeights, weights.x, weights.y);
      const glm::vec4& c = primitive.source->baseColor;
      glUniform4f(baseColor, c.r, c.g, c.b, c.a);
      glUniform1f(roughness, primitive.source->roughness);
      if (primitive.source->doubleSided) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
      }
      glBindVertexArray(primitive.vertexArray);
      glDrawElements(GL_TRIANGLES, primitive.indexCount, GL_UNSIGNED_INT, nullptr);
    }
    drawn.push_back(figure.mesh);
  }
  glBindVertexArray(0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // The samples resolved in place (a resolve keeps its rectangle), then the box copied into the
  // compositor's target, inside its scissor box.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolved);
  glBlitFramebuffer(0, 0, box.width, box.height, 0, 0, box.width, box.height, GL_COLOR_BUFFER_BIT,
                    GL_NEAREST);
  // Turned on again only between the two copies: the first works at the buffer's origin, the
  // second in target coordinates, where the scissor box applies.
  if (scissored == GL_TRUE) {
    glEnable(GL_SCISSOR_TEST);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, resolved);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, target);
  glBlitFramebuffer(0, 0, box.width, box.height, box.x, box.y, box.x + box.width,
                    box.y + box.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  glBindFramebuffer(GL_FRAMEBUFFER, target);
  glViewport(0, 0, width, height);
  ++draws;
}

// Compares addresses only, without reading the listed meshes. Draw clears the list and Prepare
// does not, so the answer is that of the last Draw call.
bool CharacterLayer::Drew(const SkinnedMesh& mesh) const {
  return std::find(drawn.begin(), drawn.end(), &mesh) != drawn.end();
}

}  // namespace platform::gpu
