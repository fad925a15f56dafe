#include "game/services/google_play_script.h"

#include "engine/core/log.h"

// Without a client the player is always signed out, and a signed-out report is dropped.
void GooglePlayScript::UnlockAchievement(std::string_view id) {
  engine::log::Debug("game services: signed out, achievement {} not reported", id);
}

void GooglePlayScript::AddScoreToLeaderboard(std::string_view id, int64_t score) {
  engine::log::Debug("game services: signed out, score {} for {} not reported", score, id);
}

void GooglePlayScript::ShowAchievement() {
  engine::log::Info("game services: no client on this platform, so no achievements screen to open");
}

void GooglePlayScript::ShowLeaderboard() {
  engine::log::Info("game services: no client on this platform, so no leaderboards screen to open");
}
