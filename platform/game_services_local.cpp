/*
 * Plays the service on the desktop: a report is checked against the configuration, merged with the
 * stored state and written back, and the screens are built from those same two sources. Initialize
 * and Activate must both come before reports, since ids are looked up in the copied configuration
 * and Ready() refuses until activation. Sign-in is the one operation that may answer later; its
 * completions queue until AnswerSignIn() empties the queue. The signed-in flag lives in the store
 * rather than in a member here.
 */
#include "platform/game_services_local.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <string>

#include <fmt/format.h>

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/ui/text.h"
#include "platform/system_sheets.h"

namespace platform {
namespace {

namespace colors = sheet_colors;
using S = SystemSheets;

constexpr float kCardWidth = 900.0f;
// Header, footer and row heights are summed into a card's height and used again to place its rows,
// so both uses must stay in step.
constexpr float kHeaderHeight = 170.0f;
constexpr float kFooterHeight = 190.0f;
constexpr float kAchievementRow = 170.0f;
constexpr float kScoreRow = 84.0f;
constexpr float kRowInset = 40.0f;
constexpr glm::vec2 kWideButton{360.0f, S::kButtonHeight};
constexpr glm::vec2 kCloseButton{320.0f, S::kButtonHeight};
constexpr double kFullProgress = 100.0;

int64_t SystemNow() {
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// The local calendar date, as the phone's own screens show it.
std::string LocalDate(int64_t seconds) {
  const auto t = static_cast<std::time_t>(seconds);
  std::tm local{};
  localtime_r(&t, &local);
  // 2024-05-01 takes 10 characters plus the terminator; if a result did not fit, strftime would
  // return 0 and the string would be empty.
  char text[16];
  const size_t length = std::strftime(text, sizeof(text), "%Y-%m-%d", &local);
  return std::string(text, length);
}

engine::Text* LeftLabel(engine::Node* parent, std::string name, std::string_view text, float size, float y,
                        float width, const glm::vec4& color) {
  engine::Text* label =
      S::Label(parent, std::move(name), text, size, {0.5f, 1.0f}, {0.0f, y}, {width, size * 1.5f}, color);
  label->SetAlignment(engine::TextAnchor::MiddleLeft);
  return label;
}

}  // namespace

// An empty clock, the default argument, becomes the system clock, so Save() and DoReportScore()
// can call clock_ without a test.
GameServicesLocal::GameServicesLocal(std::unique_ptr<GameServicesStore> store, Mode mode, Clock clock)
    : store_(std::move(store)), mode_(mode), clock_(clock ? std::move(clock) : Clock(&SystemNow)) {}

// The sign-in sheet's callbacks capture this, so it must not outlive the client. The other two
// sheets capture only their own card.
GameServicesLocal::~GameServicesLocal() {
  if (engine::Node* sheet = S::Find(kSignInSheet)) S::Close(sheet);
}

void GameServicesLocal::DoInitialize(const ClientConfiguration& configuration) {
  if (configuration.savedGames || !configuration.scopes.empty())
    engine::log::Warn(
        "game services: the desktop client offers no saved games and no extra scopes; ignoring them");
  // FindAchievement() and FindLeaderboard() return pointers into this copy, so another Initialize
  // invalidates them.
  configuration_ = configuration;
}

void GameServicesLocal::DoActivate() { active_ = true; }

// Signed-out mode wins over a stored sign-in, and the store is not even read then.
bool GameServicesLocal::DoIsAuthenticated() const { return mode_ == Mode::Normal && store_->signedIn(); }

// Three cases answer before this call returns: already signed in, signed-out mode, and no layer to
// draw on. Otherwise the completion is kept and the player is asked.
void GameServicesLocal::DoAuthenticate(Completion done) {
  if (DoIsAuthenticated()) {
    done(true);
    return;
  }
  if (mode_ == Mode::SignedOut) {
    done(false);
    return;
  }
  if (!S::attached()) {
    engine::log::Info("game services: no screen to ask the player to sign in on; staying signed out");
    done(false);
    return;
  }
  waitingForSignIn_.push_back(std::move(done));
  // A second request made while the sheet is up just joins the queue, and one answer ends both.
  if (!S::Find(kSignInSheet)) OpenSignInSheet();
}

void GameServicesLocal::OpenSignInSheet() {
  constexpr glm::vec2 kSize{kCardWidth, 560.0f};
  // The callback given to Open() answers as Cancel does, so that route also empties the queue.
  engine::Node* card = S::Open(kSignInSheet, kSize, [this] { AnswerSignIn(false); });
  if (!card) return;
  S::Label(card, "Title", "Play Games", S::kTitleSize, {0.5f, 1.0f}, {0.0f, -90.0f},
           {kSize.x - 80.0f, 100.0f});
  engine::Text* line =
      S::Label(card, "Message", "Sign in to keep your achievements and scores.", S::kSmallSize, {0.5f, 1.0f},
               {0.0f, -210.0f}, {kSize.x - 100.0f, 120.0f}, colors::kMutedText);
  line->SetWrap(true);
  S::Button(card, "Cancel", "Cancel", {0.5f, 0.0f}, {-200.0f, 110.0f}, kWideButton, colors::kPlain,
            [this] { AnswerSignIn(false); });
  S::Button(card, "SignIn", "Sign in", {0.5f, 0.0f}, {200.0f, 110.0f}, kWideButton, colors::kAccent,
            [this] { AnswerSignIn(true); });
}

// Closing comes before the callbacks, because DoAuthenticate() opens a sheet only when Find()
// returns none. Cancelling writes nothing and gives each waiting completion false.
void GameServicesLocal::AnswerSignIn(bool signIn) {
  if (engine::Node* sheet = S::Find(kSignInSheet)) S::Close(sheet);
  bool ok = false;
  if (signIn) {
    // Success means the sign-in was stored, not merely that the player agreed, so the callbacks
    // hear the same answer that DoIsAuthenticated() will read back.
    ok = store_->SetSignedIn(true);
    if (!ok) engine::log::Error("game services: the sign-in could not be saved; staying signed out");
  }
  // A callback may ask for another sign-in; that one waits for a sheet of its own.
  std::vector<Completion> waiting;
  // A push_back into the vector being looped over could invalidate the loop's iterators; after the
  // swap the loop runs on a local one.
  waiting.swap(waitingForSignIn_);
  for (Completion& done : waiting) done(ok);
}

// The first match wins if ids repeat.
const AchievementInfo* GameServicesLocal::FindAchievement(std::string_view id) const {
  for (const AchievementInfo& a : configuration_.achievements)
    if (a.id == id) return &a;
  return nullptr;
}

const LeaderboardInfo* GameServicesLocal::FindLeaderboard(std::string_view id) const {
  for (const LeaderboardInfo& l : configuration_.leaderboards)
    if (l.id == id) return &l;
  return nullptr;
}

// Only a missing activation is logged; a signed-out player gets false without a log line. The
// arguments serve just the message.
bool GameServicesLocal::Ready(const char* what, std::string_view id) const {
  if (!active_) {
    engine::log::Warn("game services: {} {} before the client was activated", what, id);
    return false;
  }
  return DoIsAuthenticated();
}

// Stamps the unlock time when the goal is first met, then writes. With totalSteps 10, 9 steps stay
// locked and 10 get the clock's time; a state that already has a date keeps it. A standard
// achievement (totalSteps 0) counts as complete whenever it arrives here, so callers must filter
// out partial progress first.
bool GameServicesLocal::Save(std::string_view id, const AchievementInfo& info,
                             GameServicesStore::AchievementState state) {
  if (!state.unlockedAt && (info.totalSteps == 0 || state.steps >= info.totalSteps))
    state.unlockedAt = clock_();
  return store_->SaveAchievement(id, state);
}

// Progress never moves backwards: a report below the stored steps still succeeds but leaves their
// number unchanged.
void GameServicesLocal::DoReportProgress(std::string_view achievementId, double percent, Completion done) {
  const AchievementInfo* info = FindAchievement(achievementId);
  if (!info) engine::log::Warn("game services: there is no achievement {}", achievementId);
  // NaN would pass through clamp unchanged, and converting it to int is undefined, so non-finite
  // values stop here. The test short-circuits, so an unknown id skips Ready() and its possible
  // second warning.
  if (!info || !Ready("achievement", achievementId) || !std::isfinite(percent)) {
    done(false);
    return;
  }
  GameServicesStore::AchievementState state = store_->Achievement(achievementId);
  if (state.unlockedAt) {
    done(true);  // an unlocked achievement stays unlocked; nothing to write
    return;
  }
  if (info->totalSteps > 0) {
    const double share = std::clamp(percent, 0.0, kFullProgress) / kFullProgress;
    // Rounds up to whole steps: 25 per cent of 10 is 2.5 and becomes 3. The max keeps steps gained
    // earlier, so a stored 5 stays 5.
    state.steps = std::max(state.steps, static_cast<int>(std::ceil(share * info->totalSteps)));
  } else if (percent < kFullProgress) {
    done(true);  // a standard achievement has no partial progress to keep
    return;
  }
  // Reached by a stepped achievement with its merged steps, or by a standard one at 100 per cent
  // or more.
  done(Save(achievementId, *info, state));
}

// Adds to the stored steps, where DoReportProgress() only raises them to a given share. An
// achievement already unlocked is written again with its date kept.
void GameServicesLocal::DoIncrementAchievement(std::string_view achievementId, int steps, Completion done) {
  const AchievementInfo* info = FindAchievement(achievementId);
  if (!info) engine::log::Warn("game services: there is no achievement {}", achievementId);
  if (info && info->totalSteps == 0)
    engine::log::Warn("game services: achievement {} is not incremental", achievementId);
  if (!info || info->totalSteps == 0 || steps <= 0 || !Ready("increment", achievementId)) {
    done(false);
    return;
  }
  GameServicesStore::AchievementState state = store_->Achievement(achievementId);
  // Two ints can overflow when added, so the sum is 64-bit and the cap brings it back into range.
  // With totalSteps 10, a stored 8 plus 5 makes 13, is kept as 10, and Save() unlocks it.
  const int64_t total = static_cast<int64_t>(state.steps) + steps;
  state.steps = static_cast<int>(std::min<int64_t>(total, info->totalSteps));
  done(Save(achievementId, *info, state));
}

void GameServicesLocal::DoReportScore(int64_t score, std::string_view leaderboardId, Completion done) {
  const LeaderboardInfo* board = FindLeaderboard(leaderboardId);
  if (!board) engine::log::Warn("game services: there is no leaderboard {}", leaderboardId);
  if (!board || !Ready("score", leaderboardId)) {
    done(false);
    return;
  }
  // Each accepted score is handed to the store, best or not; ranking happens when BestScores()
  // reads them.
  done(store_->AddScore(leaderboardId, score, clock_()));
}

// Builds the frame both screens share and returns the card to fill, or nullptr when no sheet
// opened. Signed out, it adds a message in the middle and the callers add no rows.
engine::Node* GameServicesLocal::OpenScreen(const char* sheet, const char* title, float height) {
  engine::Node* card = S::Open(sheet, {kCardWidth, height}, {});
  if (!card) return nullptr;
  S::Label(card, "Title", title, S::kTitleSize, {0.5f, 1.0f}, {0.0f, -kHeaderHeight * 0.5f},
           {kCardWidth - 80.0f, kHeaderHeight});
  // Captures the card and not this, so the button does not depend on the client still existing.
  S::Button(card, "Close", "Close", {0.5f, 0.0f}, {0.0f, kFooterHeight * 0.5f}, kCloseButton, colors::kAccent,
            [card] { S::Close(card); });
  if (!DoIsAuthenticated()) {
    S::Label(card, "SignedOut", "You are not signed in.", S::kBodySize, {0.5f, 0.5f}, {0.0f, 0.0f},
             {kCardWidth - 80.0f, 100.0f}, colors::kMutedText);
  }
  return card;
}

void GameServicesLocal::DoShowAchievementsUI() {
  const auto& list = configuration_.achievements;
  // Three achievements give 170 + 190 + 3 * 170 = 870. Signed out, the list is replaced by a fixed
  // 200 for the message, which gives 560.
  const float height = DoIsAuthenticated()
                           ? kHeaderHeight + kFooterHeight + kAchievementRow * static_cast<float>(list.size())
                           : kHeaderHeight + kFooterHeight + 200.0f;
  engine::Node* card = OpenScreen(kAchievementsSheet, "Achievements", height);
  if (!card || !DoIsAuthenticated()) return;
  const float rowWidth = kCardWidth - 2.0f * kRowInset;
  const float textWidth = rowWidth - 60.0f;
  for (size_t i = 0; i < list.size(); ++i) {
    const AchievementInfo& a = list[i];
    const GameServicesStore::AchievementState state = store_->Achievement(a.id);
    const bool unlocked = state.unlockedAt.has_value();
    // The half row yields the middle of each slot: -170 - 85 = -255 for the first, -425 for the
    // second.
    const float y = -kHeaderHeight - kAchievementRow * (static_cast<float>(i) + 0.5f);
    engine::Node* row = S::Box(card, fmt::format("Achievement{}", i), {0.5f, 1.0f}, {0.0f, y},
                               {rowWidth, kAchievementRow - 16.0f}, unlocked ? colors::kRow : colors::kPlain);
    row->SetName(a.id);
    const glm::vec4 ink = unlocked ? colors::kText : colors::kMutedText;
    LeftLabel(row, "Name", a.name, S::kBodySize, -36.0f, textWidth, ink);
    LeftLabel(row, "Description", a.description, S::kSmallSize * 0.85f, -86.0f, textWidth,
              colors::kMutedText);
    std::string status;
    if (unlocked)
      status = "Unlocked " + LocalDate(*state.unlockedAt);
    else if (a.totalSteps > 0)
      status = fmt::format("Locked - {} of {} steps", state.steps, a.totalSteps);
    else
      status = "Locked";
    LeftLabel(row, "Status", status, S::kSmallSize * 0.85f, -130.0f, textWidth,
              unlocked ? colors::kAccent : colors::kMutedText);
  }
}

void GameServicesLocal::DoShowLeaderboardUI() {
  const auto& boards = configuration_.leaderboards;
  // Each section is as tall as its table, so a fresh leaderboard is a short card.
  std::vector<std::vector<GameServicesStore::ScoreEntry>> tables;
  // 190 for the name and best score, 84 for each row and 20 for spacing: an empty table takes 210,
  // a full one of eight rows 882.
  auto sectionHeight = [](size_t rows) { return 190.0f + kScoreRow * static_cast<float>(rows) + 20.0f; };
  float height = kHeaderHeight + kFooterHeight;
  const bool signedIn = DoIsAuthenticated();
  // Tables are read before the card opens because its height depends on their lengths; the same
  // copies are drawn below, so rows and height agree.
  for (const LeaderboardInfo& board : boards) {
    tables.push_back(signedIn ? store_->BestScores(board.id, kTableRows)
                              : std::vector<GameServicesStore::ScoreEntry>{});
    height += sectionHeight(tables.back().size());
  }
  // Replaces the sum, which counted 210 for each board even when signed out.
  if (!signedIn || boards.empty()) height = kHeaderHeight + kFooterHeight + 200.0f;
  engine::Node* card = OpenScreen(kLeaderboardsSheet, "Leaderboards", height);
  if (!card || !signedIn) return;
  const float rowWidth = kCardWidth - 2.0f * kRowInset;
  // Holds the top edge of the current section and moves down by that section's full height after
  // each one.
  float y = -kHeaderHeight;
  for (size_t b = 0; b < boards.size(); ++b) {
    const LeaderboardInfo& board = boards[b];
    const std::vector<GameServicesStore::ScoreEntry>& best = tables[b];
    const float perBoard = sectionHeight(best.size());
    // Centred in its share and 20 shorter, the box leaves 10 free above and below.
    engine::Node* section = S::Box(card, board.id, {0.5f, 1.0f}, {0.0f, y - perBoard * 0.5f},
                                   {rowWidth, perBoard - 20.0f}, colors::kRow);
    LeftLabel(section, "Name", board.name, S::kBodySize, -50.0f, rowWidth - 60.0f, colors::kText);
    LeftLabel(section, "Best",
              best.empty() ? std::string("No score yet") : fmt::format("Your best: {}", best[0].score),
              S::kSmallSize, -120.0f, rowWidth - 60.0f, colors::kAccent);
    for (size_t r = 0; r < best.size(); ++r) {
      // Starts below the same 190 that sectionHeight reserves, so the first row's middle is at
      // -190 - 42 = -232.
      const float rowY = -190.0f - kScoreRow * (static_cast<float>(r) + 0.5f);
      engine::Node* line = S::Box(section, fmt::format("Row{}", r + 1), {0.5f, 1.0f}, {0.0f, rowY},
                                  {rowWidth - 40.0f, kScoreRow - 10.0f}, colors::kCard);
      // The row's box is 84 - 10 = 74 high, which puts its middle at -37.
      const float middle = -(kScoreRow - 10.0f) * 0.5f;
      LeftLabel(line, "Rank", fmt::format("{}.", r + 1), S::kSmallSize, middle, rowWidth - 100.0f,
                colors::kMutedText);
      engine::Text* score = S::Label(line, "Score", fmt::format("{}", best[r].score), S::kSmallSize,
                                     {0.5f, 1.0f}, {-60.0f, middle}, {260.0f, 60.0f}, colors::kText);
      score->SetAlignment(engine::TextAnchor::MiddleRight);
      engine::Text* date = S::Label(line, "Date", LocalDate(best[r].reportedAt), S::kSmallSize, {0.5f, 1.0f},
                                    {220.0f, middle}, {300.0f, 60.0f}, colors::kMutedText);
      date->SetAlignment(engine::TextAnchor::MiddleRight);
    }
    y -= perBoard;
  }
}

}  // namespace platform
