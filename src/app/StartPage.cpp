/*
 * Plays the title animation of the start page and, when it ends, tells the application manager to
 * choose the next scene. Start looks up the UI root and the manager first, because the animation
 * and its completion callback depend on them.
 */
#include "app/StartPage.h"

#include "app/ApplicationManager.h"
#include "platform/engine/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Sequence.h"
#include "platform/uitree/Element.h"
#include "platform/uitree/UIDocument.h"
#include "ui/TweenAnimation.h"

namespace app {

using platform::Log;
using Config = TweenAnimation::AnimationConfig;

namespace {

constexpr const char* kTitleName = "vlnStartPageTitle";
constexpr float kFadeSeconds = 1;
constexpr float kHoldSeconds = 1;

}  // namespace

void StartPage::Start() {
  if (auto* document = GetSceneObject().GetComponent<platform::UIDocument>()) {
    root = &document->RootElement();
  }
  appManager = ApplicationManager::Instance;
  HandleTitleFadeInOut();
}

void StartPage::OnDestroy() {
  // A page unloaded early must not be called back.
  if (titleSequence) {
    titleSequence->Kill(false);
    titleSequence.reset();
  }
}

// The times are positions in the sequence: fade-in from 0 to 1 s, hold until 2 s, fade-out
// inserted at 1 + 1 = 2 s and finished at 3 s. A missing root is treated like a missing title, and
// the plain interval below adds up to the same 3 s.
void StartPage::HandleTitleFadeInOut() {
  platform::Element* title = root != nullptr ? root->Find(kTitleName) : nullptr;
  titleSequence = platform::Sequence::Create();
  if (title != nullptr) {
    const Config fadeIn{.duration = kFadeSeconds, .easeType = platform::Ease::OutCubic};
    titleSequence->Insert(0, TweenAnimation::FadeInWithScale(title, fadeIn));
    titleSequence->AppendInterval(kHoldSeconds);
    const Config fadeOut{
        .duration = kFadeSeconds, .easeType = platform::Ease::InCubic, .autoPlay = false};
    titleSequence->Insert(kFadeSeconds + kHoldSeconds,
                          TweenAnimation::FadeOutWithScale(title, fadeOut));
  } else {
    // Without a title the boot still waits the whole animation, so the timing stays the same.
    Log::Warning("加载页未找到标题元素 {0}", kTitleName);
    titleSequence->AppendInterval(kFadeSeconds + kHoldSeconds + kFadeSeconds);
  }
  titleSequence->OnComplete([this] { OnAnimationComplete(); });
  titleSequence->Play();
}

void StartPage::OnAnimationComplete() {
  Log::Info("加载页动画执行完成");
  // Without a manager the page stays where it is, as nothing else here leads on.
  if (appManager != nullptr) {
    appManager->OnStartAppAnimationComplete();
  }
}

}  // namespace app
