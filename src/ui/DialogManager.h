#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/uitree/StyleColor.h"
#include "ui/DialogConfig.h"

namespace platform {
class Button;
class Element;
class Label;
class TextField;
class UIDocument;
}  // namespace platform

namespace app {

// Modal dialogs built in code over the UI tree of its own scene object: a dimmed overlay with a
// centred box holding an optional title, a message or a text field, and a row of buttons. A
// dialog ends only when its overlay is removed, by a button, a tap on the overlay or the
// automatic close; only the buttons call back.
class DialogManager : public platform::Component {
 public:
  using Callback = std::function<void()>;
  using TextCallback = std::function<void(const std::string&)>;

  // The one live manager, or null.
  static DialogManager* Instance;

  DialogConfig defaultConfig;

  void ShowConfirmDialog(const std::string& title, const std::string& message, Callback onConfirm,
                         Callback onCancel = {});
  void ShowConfirmDialog(const std::string& title, const std::string& message, Callback onConfirm,
                         Callback onCancel, const DialogConfig& config);
  // A confirm dialog without cancel button; the configuration given is left as it is.
  void ShowAlertDialog(const std::string& title, const std::string& message,
                       Callback onConfirm = {},
                       const std::optional<DialogConfig>& customConfig = std::nullopt);
  // The field starts with `placeholder` as its text; confirming passes the field's text.
  void ShowInputDialog(const std::string& title, const std::string& placeholder,
                       TextCallback onConfirm, Callback onCancel = {},
                       const std::optional<DialogConfig>& customConfig = std::nullopt);

  std::shared_ptr<platform::Element> CreateOverlay(const DialogConfig& config);
  std::shared_ptr<platform::Element> CreateDialog(const DialogConfig& config);
  std::shared_ptr<platform::Label> CreateTitleLabel(const std::string& title,
                                                    const DialogConfig& config);
  std::shared_ptr<platform::Label> CreateMessageLabel(const std::string& message,
                                                      const DialogConfig& config);
  std::shared_ptr<platform::Element> CreateButtonContainer(
      const DialogConfig& config, const std::shared_ptr<platform::Element>& overlay,
      Callback onConfirm, Callback onCancel);
  std::shared_ptr<platform::Element> CreateInputButtonContainer(
      const DialogConfig& config, const std::shared_ptr<platform::Element>& overlay,
      const std::shared_ptr<platform::TextField>& inputField, TextCallback onConfirm,
      Callback onCancel);
  std::shared_ptr<platform::Button> CreateButton(const std::string& text,
                                                 platform::StyleColor backgroundColor,
                                                 const DialogConfig& config, Callback onClick);

  platform::Routine ShowDialogAnimation(std::shared_ptr<platform::Element> dialog,
                                        DialogConfig config);
  platform::Routine AutoCloseDialog(std::shared_ptr<platform::Element> overlay, float delay);

  // The element dialogs are added to; null when the manager has no UI tree.
  platform::Element* Root() const { return root; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  bool CheckRoot() const;
  // Removes the overlay when it is still shown.
  void Close(platform::Element& overlay);
  // A button's action: closes the overlay, then calls `then` if set.
  Callback ClosingThen(const std::shared_ptr<platform::Element>& overlay, Callback then);

  platform::Element* root = nullptr;
};

}  // namespace app
