#pragma once
// The registry of data/settings.json: the game's identifiers with outside services and the
// texts and links it hands them — the advertising account, the store listing, the game's web
// page, the share texts and links, and the game-services ids — each declared once (see
// game/foundation/tunable.h). Unlike the tuning values these have no defaults in code: the
// file states every one (a value left out is refused), so each id, link and text is written
// in one place only, data/settings.json. Read once at start-up.
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "game/foundation/data_error.h"
#include "game/foundation/tunable.h"
#include "platform/advertising_desktop.h"

// ---- "ads": the advertising service ----
#define KELVARO_ADS_SETTINGS(X)                                                                             \
  X(ads, gameId, gameId, Text, {}, From(1, 200), "the advertising account's game id")                       \
  X(ads, testMode, testMode, Switch, {}, From(0, 0),                                                        \
    "true: the advertising service serves test videos only")                                                \
  X(ads, mode, modeName, Text, {}, From(1, 20),                                                             \
    "the desktop video network of a window run unless --ads names one: house, none, fail, skip, finish or " \
    "instant")

// ---- "store": the store listing ----
#define KELVARO_STORE_SETTINGS(X)                                                       \
  X(store, packageId, packageId, Text, {}, From(1, 200),                                \
    "the game's package id; the rate button opens market://details?id= followed by it") \
  X(store, link, link, Link, {}, From(1, 2000),                                         \
    "the store page's web link, the last line of the screenshot share's text")

// ---- "app": the game's own page ----
#define KELVARO_APP_SETTINGS(X) \
  X(app, url, url, Link, {}, From(1, 2000), "the game's web page: the link the Facebook feed dialog shares")

// ---- "share": the share sheet, Twitter's post-composing page and Facebook's feed dialog ----
#define KELVARO_SHARE_SETTINGS(X)                                                                      \
  X(share, shareText, shareText, Text, {}, From(0, 1000),                                              \
    "share-sheet text, followed by a space and the app's link")                                        \
  X(share, shareSubject, shareSubject, Text, {}, From(0, 1000), "share-sheet subject")                 \
  X(share, twitterAddress, twitterAddress, Link, {}, From(1, 2000),                                    \
    "Twitter's post-composing endpoint; the text and lang parameters follow it")                       \
  X(share, textToDisplay, textToDisplay, Text, {}, From(0, 1000), "the tweet's text")                  \
  X(share, tweetLanguage, tweetLanguage, Text, {}, From(0, 20), "the tweet's language")                \
  X(share, feedDialogAddress, feedAddress, Link, {}, From(1, 2000),                                    \
    "Facebook's feed dialog; the app_id, link, picture, caption and description parameters follow it") \
  X(share, facebookAppId, fbAppID, Text, {}, From(1, 200), "the game's Facebook application id")       \
  X(share, caption, caption, Text, {}, From(0, 1000), "the feed dialog's caption")                     \
  X(share, pictureUrl, pictureUrl, Link, {}, From(0, 2000),                                            \
    "the feed dialog's picture; empty leaves the picture parameter out")                               \
  X(share, description, description, Text, {}, From(0, 1000), "the feed dialog's description")

// ---- "gameServices": the ids the game-services console issues for this game ----
#define KELVARO_GAME_SERVICES_SETTINGS(X)                                                                   \
  X(gameServices, achievement_champ_player, achievement_champ_player, Text, {}, From(1, 200),               \
    "first milestone: a level from 100 to 499 completed")                                                   \
  X(gameServices, achievement_mind_blowing_player, achievement_mind_blowing_player, Text, {}, From(1, 200), \
    "second milestone: levels 500 to 799")                                                                  \
  X(gameServices, achievement_fantastic_player, achievement_fantastic_player, Text, {}, From(1, 200),       \
    "third milestone: levels 800 to 1199")                                                                  \
  X(gameServices, achievement_amazing_player, achievement_amazing_player, Text, {}, From(1, 200),           \
    "fourth milestone: level 1200 exactly")                                                                 \
  X(gameServices, achievement_extraordinary_player, achievement_extraordinary_player, Text, {},             \
    From(1, 200), "fifth milestone: level 1500 and above")                                                  \
  X(gameServices, leaderboard_highest_level, leaderboard_highest_level, Text, {}, From(1, 200),             \
    "the leaderboard of the highest level reached")

// GPGSIds: the game-services identifiers of the achievements and the leaderboard.
struct GPGSIds {
  KELVARO_GAME_SERVICES_SETTINGS(KELVARO_TUNABLE_FIELD)
};

namespace game {

struct AdsSettings {
  KELVARO_ADS_SETTINGS(KELVARO_TUNABLE_FIELD)
  // modeName as read and checked.
  platform::AdsMode mode{};
};
struct StoreSettings {
  KELVARO_STORE_SETTINGS(KELVARO_TUNABLE_FIELD)
};
struct AppSettings {
  KELVARO_APP_SETTINGS(KELVARO_TUNABLE_FIELD)
};
struct ShareSettings {
  KELVARO_SHARE_SETTINGS(KELVARO_TUNABLE_FIELD)
};

// The whole file.
struct Settings {
  AdsSettings ads;
  StoreSettings store;
  AppSettings app;
  ShareSettings share;
  GPGSIds gameServices;
};

std::span<const Kelvaro::Tunable> SettingsRegistry();

// nullopt with `error` filled when the file is unreadable or a value is wrong. ParseSettings
// is the whole reader for text in memory (`fileName` is what the message calls it).
std::optional<Settings> ParseSettings(std::string_view text, std::string_view fileName,
                                      Kelvaro::DataError& error);
std::optional<Settings> LoadSettings(const std::filesystem::path& file, Kelvaro::DataError& error);

}  // namespace game
