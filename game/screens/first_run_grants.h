#pragma once
// FirstRunGrants: what a player's very first run starts with — a balance of 10 coins. The
// director applies it once when it starts; a stored balance, 0 included, is never touched.
class FirstRunGrants {
 public:
  static constexpr int kFirstRunCoins = 10;

  static void Apply();
};
