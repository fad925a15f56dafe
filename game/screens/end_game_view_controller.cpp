/*
 * Fills the results card, picks the completion or failure wording from the level's state, slides
 * two texts into place and asks the director for the next scene. OnDisable and OnShow work as a
 * pair: hiding parks the texts off screen, and Slide starts from wherever they stand, so each
 * hiding prepares the next showing. The widget pointers are optional, and a null one skips its own
 * step. Without a director the texts jump to their places and the Replay and Home buttons only log
 * a warning.
 */
#include "game/screens/end_game_view_controller.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/storage/prefs_store.h"
#include "engine/ui/outline.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_image.h"
#include "game/foundation/player_prefs_controller.h"
#include "game/level/ingame_manager.h"
#include "game/level/level_enums.h"
#include "game/screens/home_view_controller.h"
#include "game/screens/view_manager.h"

namespace {

constexpr std::string_view kIngameScene = "Ingame";
constexpr std::string_view kHomeScene = "Home";

// Passes null through, and PlaceX and Slide accept null in turn, so callers can chain them on an
// unset field or a node without a rectangle.
engine::RectTransform* RectOf(const engine::Component* c) {
  return c ? c->node()->GetComponent<engine::RectTransform>() : nullptr;
}

void PlaceX(engine::RectTransform* rect, float x) {
  if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

void ClickSound() {
  if (ViewManager* director = ViewManager::Instance()) director->PlayClickButtonSound();
}

}  // namespace

void EndGameViewController::RemapReferences(const engine::Remap& remap) {
  levelResultTxt = remap(levelResultTxt);
  nextLevelTxt = remap(nextLevelTxt);
  buttonImage = remap(buttonImage);
  nextLevelTxtTrans = remap(nextLevelTxtTrans);
  ringsTxt = remap(ringsTxt);
  towerTxt = remap(towerTxt);
  streakTxt = remap(streakTxt);
  coinsTxt = remap(coinsTxt);
  veil = remap(veil);
}

int EndGameViewController::TowerPercent(const RunResults& results) {
  if (results.rings <= 0) return 0;
  // The clamp keeps the share between 0 and 100, and the 64-bit product cannot overflow on large
  // counts. With 29 of 30 rings, 2900 / 30 gives 96.
  const int smashed = std::clamp(results.ringsSmashed, 0, results.rings);
  // Rounded down, so a tower one ring short of cleared never reads 100%.
  return static_cast<int>(static_cast<int64_t>(smashed) * 100 / results.rings);
}

void EndGameViewController::ShowResults(const RunResults& results) {
  if (ringsTxt) ringsTxt->SetText(std::to_string(results.ringsSmashed));
  if (towerTxt) towerTxt->SetText(std::to_string(TowerPercent(results)) + "%");
  if (streakTxt) streakTxt->SetText(std::to_string(results.bestStreak));
  if (coinsTxt) coinsTxt->SetText(std::to_string(results.coins));
}

void EndGameViewController::SetBandColor(const glm::vec4& bandColor) {
  // Only red, green and blue are darkened; the band's own alpha is dropped. A white band gives
  // 0.45 in each channel at opacity 0.55.
  if (veil) veil->SetColor({glm::vec3(bandColor) * kVeilShade, kVeilAlpha});
}

void EndGameViewController::OnDisable() {
  // Parked off both sides at once, so every showing slides the texts in again.
  PlaceX(RectOf(levelResultTxt), kResultHiddenX);
  PlaceX(nextLevelTxtTrans, kLabelHiddenX);
}

void EndGameViewController::OnShow() {
  const IngameManager* level = IngameManager::Instance();
  // With no level manager the state counts as playing, which leads to the warning branch below and
  // keeps the earlier texts.
  const Kelvaro::IngameState state = level ? level->IngameState() : Kelvaro::IngameState::Ingame_Playing;
  const bool completed = state == Kelvaro::IngameState::Ingame_CompletedLevel;
  const bool failed = state == Kelvaro::IngameState::Ingame_GameOver;
  if (completed || failed) {
    if (levelResultTxt) {
      levelResultTxt->SetText(completed ? kCompletedText : kFailedText);
      if (auto* outline = levelResultTxt->node()->GetComponent<engine::Outline>())
        outline->SetEffectColor(completed ? kCompletedOutline : kFailedOutline);
    }
    if (buttonImage) buttonImage->SetSprite(buttonSprites[completed ? 0 : 1]);
    if (nextLevelTxtTrans)
      if (auto* label = nextLevelTxtTrans->node()->GetComponent<engine::Text>())
        label->SetText(completed ? kCompletedLabel : kFailedLabel);
    // Completion has already saved the next level, so this is the level Replay plays.
    if (nextLevelTxt) nextLevelTxt->SetText(std::to_string(PlayerPrefsController::GetSavedLevel(0)));
  } else {
    engine::log::Warn("end view shown in a state that is neither completion nor game over: texts kept");
  }
  // The slides run even when the texts were kept, because OnDisable may have parked both
  // rectangles off screen and nothing else here brings them back.
  Slide(RectOf(levelResultTxt));
  Slide(nextLevelTxtTrans);
}

void EndGameViewController::Slide(engine::RectTransform* rect) {
  if (!rect) return;
  // Only x travels; y is carried over from the current position. After OnDisable the result text
  // goes from -700 to 0 and the label from 700 to 0.
  const glm::vec2 from = rect->anchoredPosition();
  const glm::vec2 to{kTextsShownX, from.y};
  if (ViewManager* director = ViewManager::Instance()) {
    director->MoveRect(rect, from, to, kSlideTime);
  } else {
    rect->SetAnchoredPosition(to);
  }
}

void EndGameViewController::ReplayBtn() {
  ClickSound();
  ViewManager* director = ViewManager::Instance();
  if (!director) {
    engine::log::Warn("replay pressed with no screen director: nothing to load");
    return;
  }
  // The colour delay must stay longer than this one, 0.7 against 0.3, for the ball to change
  // colour after the load is due.
  director->LoadScene(kIngameScene, kSceneChangeDelay);
  // An invoke, not a routine: the scene change hides this view before the colour is due, and
  // the call must survive that.
  Invoke([this] { ChangeBallColor(); }, kBallColorDelay);
}

void EndGameViewController::ChangeBallColor() {
  // The director is looked up again because this runs after a delay, when the one ReplayBtn found
  // may be gone.
  if (ViewManager* director = ViewManager::Instance()) director->SetPlayerColor();
}

void EndGameViewController::HomeBtn() {
  ClickSound();
  ViewManager* director = ViewManager::Instance();
  if (!director) {
    engine::log::Warn("home pressed with no screen director: nothing to load");
    return;
  }
  director->LoadScene(kHomeScene, kSceneChangeDelay);
  // The back key on the home screen then quits, as it does after any arrival there.
  director->SetLastScreen(director->homeViewControl ? director->homeViewControl->node() : nullptr);
}

void EndGameViewController::NativeShareBtn() { ClickSound(); }
