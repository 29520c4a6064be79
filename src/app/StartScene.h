#pragma once

namespace platform {
class Scene;
}

namespace app {

// The first scene, "Start": the application manager on its own object, created first, and the
// start page with its UI document.
void BuildStartScene(platform::Scene& scene);

}  // namespace app
