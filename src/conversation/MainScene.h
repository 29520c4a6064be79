#pragma once

namespace platform {
class Scene;
}  // namespace platform

namespace app {

// Builds the "Main" scene: the character with its camera and scenery, and the main screen's
// page with its UI document, its toasts and its controller.
void BuildMainScene(platform::Scene& scene);

}  // namespace app
