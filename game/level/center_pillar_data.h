#pragma once
// CenterPillarData: the current band's rotation parameters, handed once by the level builder
// to the pillar, which keeps its own copy for the rest of the level.
namespace Kelvaro {

class CenterPillarData {
 public:
  float MinRotatingSpeed() const { return minRotatingSpeed; }
  float MaxRotatingSpeed() const { return maxRotatingSpeed; }
  float MinRotatingTime() const { return minRotatingTime; }
  float MaxRotatingTime() const { return maxRotatingTime; }
  // The pillar keeps one turning direction for the whole level.
  bool IsStaticRotation() const { return isStaticRotation; }

  void SetMinRotatingSpeed(float value) { minRotatingSpeed = value; }
  void SetMaxRotatingSpeed(float value) { maxRotatingSpeed = value; }
  void SetMinRotatingTime(float value) { minRotatingTime = value; }
  void SetMaxRotatingTime(float value) { maxRotatingTime = value; }
  void SetIsStaticRotation(bool value) { isStaticRotation = value; }

 private:
  float minRotatingSpeed = 0.0f;
  float maxRotatingSpeed = 0.0f;
  float minRotatingTime = 0.0f;
  float maxRotatingTime = 0.0f;
  bool isStaticRotation = false;
};

}  // namespace Kelvaro
