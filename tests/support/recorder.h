#pragma once
// Test fixture pieces: a behaviour that records its lifecycle callbacks into a shared log,
// so a test can assert the exact order in which the world called them.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/node.h"

namespace testing_support {

class Recorder : public engine::Behaviour<Recorder> {
 public:
  Recorder() = default;
  Recorder(std::vector<std::string>* log, std::string tag, int order = 0)
      : log_(log), tag_(std::move(tag)), order_(order) {}

  int ExecutionOrder() const override { return order_; }
  void Awake() override { Add("Awake"); }
  void OnEnable() override { Add("OnEnable"); }
  void Start() override { Add("Start"); }
  void Update() override {
    ++updates;
    if (logUpdates) Add("Update");
  }
  void LateUpdate() override {
    if (logUpdates) Add("LateUpdate");
  }
  void OnDisable() override { Add("OnDisable"); }
  void OnDestroy() override { Add("OnDestroy"); }
  void OnApplicationPause(bool paused) override { Add(paused ? "Pause(true)" : "Pause(false)"); }

  int updates = 0;
  bool logUpdates = false;

 private:
  void Add(const char* what) {
    if (log_) log_->push_back(tag_ + "." + what);
  }
  std::vector<std::string>* log_ = nullptr;
  std::string tag_;
  int order_ = 0;
};

}  // namespace testing_support
