/*
 * Writes the starting balance only while the currency key is absent, so repeated calls change
 * nothing.
 */
#include "game/screens/first_run_grants.h"

#include <string_view>

#include "engine/storage/prefs_store.h"

namespace {

constexpr std::string_view kCurrencyKey = "currency";

}  // namespace

void FirstRunGrants::Apply() {
  if (!engine::Prefs::HasKey(kCurrencyKey)) engine::Prefs::SetInt(kCurrencyKey, kFirstRunCoins);
}
