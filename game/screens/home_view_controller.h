#pragma once
// HomeViewController: the home screen over the home scene's bouncing ball — the level the
// player is on, Play, the character shop, the settings panel, the rate link and a fold-out
// column (leaderboard, achievements, sound, music) that the setting button opens and closes.
// Most buttons only raise a hub event and leave the rest to the director. Part of the
// persistent interface: shown when the home scene starts, hidden while other scenes run and
// while the character shop is open.
#include <string>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/routine.h"

namespace engine {
class Node;
class RectTransform;
class Text;
}  // namespace engine

class HomeViewController : public engine::Behaviour<HomeViewController> {
 public:
  // Where the level label waits, off the right edge, to slide in at each showing.
  static constexpr float kLevelLabelHiddenX = 783.0f;
  // The column's buttons rest here when folded out and folded in.
  static constexpr float kColumnOutX = 0.0f;
  static constexpr float kColumnInX = -150.0f;
  // The column's slides start this far apart.
  static constexpr float kColumnStagger = 0.08f;
  // The tap-to-play prompt pulses between these alphas, each way in kPulseHalfTime.
  static constexpr float kPulseLowAlpha = 0.25f;
  static constexpr float kPulseHighAlpha = 0.75f;
  static constexpr float kPulseHalfTime = 0.3f;

  // ---- authored ----
  engine::RectTransform* currentLevelTxtTrans = nullptr;
  engine::RectTransform* tapToPlayTextTrans = nullptr;
  engine::RectTransform* settingButtonViewTrans = nullptr;
  engine::RectTransform* soundButtonsTrans = nullptr;
  engine::RectTransform* musicButtonsTrans = nullptr;
  engine::RectTransform* leaderBoardViewTrans = nullptr;
  engine::RectTransform* achievementButtonViewTrans = nullptr;
  engine::Node* soundOnButtonView = nullptr;
  engine::Node* soundOffButtonView = nullptr;
  engine::Node* musicOnButtonView = nullptr;
  engine::Node* musicOffButtonView = nullptr;
  engine::Text* tapToPlayText = nullptr;
  engine::Text* currentLevelTxt = nullptr;
  // The game's package id on the store, for the rate link (a setting).
  std::string storePackageId;

  // ---- state ----
  // 1 folded in, -1 folded out.
  int settingButtonTurn = 1;
  int servicesButtonTurn = 1;

  // Called by the director when the home scene starts.
  void OnShow();

  // ---- controls ----
  void PlayBtn();
  void ChooseCharacter();
  void SettingClicked();
  void SettingBtn();
  void ServicesBtn();
  void ToggleSound();
  void ToggleMusic();
  void AchievementClicked();
  void LeaderBoardClicked();
  void RateClicked();
  void NativeShareBtn();
  void FacebookShareBtn();
  void TwitterShareBtn();
  void CloseSettingViewBtn();

  // The store link the rate button opens.
  std::string StoreLink() const;

  void OnEnable() override;
  void OnDisable() override;
  void RemapReferences(const engine::Remap& remap) override;

 private:
  engine::Routine CRHandleSettingBtn();
  engine::Routine CRFadingTapToPlayText();
  engine::Routine CRFadeText(glm::vec4 from, glm::vec4 to, float seconds);
  void SlideColumnButton(engine::RectTransform* button, float targetX);
};
