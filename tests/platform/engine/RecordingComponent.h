/*
 * Gives tests a component whose lifecycle leaves a readable trace, and whose Update and OnDestroy
 * can also run a callback supplied by the test.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/SceneObject.h"

// Writes each lifecycle hook into a shared journal as "<tag>.<Hook>".
class RecordingComponent : public platform::Component {
 public:
  // The journal is kept by reference and must outlive the component, so tests declare it before
  // the FrameLoop.
  RecordingComponent(std::vector<std::string>& journal, std::string tag)
      : journal(journal), tag(std::move(tag)) {}

  std::function<void()> onUpdate;
  std::function<void()> onDestroy;

 protected:
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override {
    Note("Update");
    // The entry is already written, so whatever the callback causes is journaled after it. Calling
    // an empty std::function would throw, hence the check.
    if (onUpdate) {
      onUpdate();
    }
  }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override {
    Note("OnDestroy");
    if (onDestroy) {
      onDestroy();
    }
  }

 private:
  void Note(const char* hook) { journal.push_back(tag + "." + hook); }

  std::vector<std::string>& journal;
  std::string tag;
};
