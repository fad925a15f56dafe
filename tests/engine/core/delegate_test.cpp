/*
 * Pins down how engine::Delegate matches handlers and what a raise does when a handler edits the
 * list or throws. Listeners append to one shared Log, so the order of its entries is the order of
 * the calls.
 */
#include "engine/core/delegate.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// Filled by brace initialization, so the field order matters. AddSelfAgain needs ev, and
// RemoveVictim needs both ev and victim.
struct Listener {
  std::vector<std::string>* log;
  std::string name;
  engine::Delegate<int>* ev = nullptr;
  Listener* victim = nullptr;
  void OnValue(int v) { log->push_back(name + std::to_string(v)); }
  void Other(int v) { log->push_back(name + "other" + std::to_string(v)); }
  void RemoveVictim(int) {
    log->push_back(name + "removes");
    ev->Remove<&Listener::OnValue>(victim);
  }
  void AddSelfAgain(int) { ev->Add<&Listener::OnValue>(this); }
  void Throw(int) { throw std::runtime_error("handler failed"); }
};

using Log = std::vector<std::string>;

TEST(DelegateTest, IdentityIsReceiverAndMethod) {
  Log log;
  engine::Delegate<int> ev;
  Listener a{&log, "a"};
  Listener b{&log, "b"};
  ev.Add<&Listener::OnValue>(&a);
  ev.Add<&Listener::OnValue>(&b);
  ev.Add<&Listener::Other>(&a);
  ev.Remove<&Listener::OnValue>(&a);  // not Other, not b
  ev.Raise(1);
  EXPECT_EQ(log, (Log{"b1", "aother1"}));
  ev.Remove<&Listener::OnValue>(&a);  // nothing left to match: unchanged
  EXPECT_EQ(ev.size(), 2u);
}

// From a, b, a the last entry goes, leaving a, b; taking the first match would log b0 before a0.
TEST(DelegateTest, RemoveTakesTheMostRecentMatch) {
  Log log;
  engine::Delegate<int> ev;
  Listener a{&log, "a"};
  Listener b{&log, "b"};
  ev.Add<&Listener::OnValue>(&a);
  ev.Add<&Listener::OnValue>(&b);
  ev.Add<&Listener::OnValue>(&a);
  ev.Remove<&Listener::OnValue>(&a);
  ev.Raise(0);
  EXPECT_EQ(log, (Log{"a0", "b0"}));
}

TEST(DelegateTest, RaiseCallsTheListAsItStoodWhenTheRaiseBegan) {
  Log log;
  engine::Delegate<int> ev;
  Listener victim{&log, "v"};
  Listener remover{&log, "r", &ev, &victim};
  Listener adder{&log, "n", &ev};
  ev.Add<&Listener::RemoveVictim>(&remover);
  ev.Add<&Listener::OnValue>(&victim);
  ev.Add<&Listener::AddSelfAgain>(&adder);
  ev.Raise(1);
  // The victim is already removed when its turn comes but is still called, and the handler added
  // by the adder waits for the next raise.
  EXPECT_EQ(log, (Log{"rremoves", "v1"}));
  log.clear();
  ev.Raise(2);
  EXPECT_EQ(log, (Log{"rremoves", "n2"}));
}

TEST(DelegateTest, AFailingHandlerEndsTheRaiseAndPropagates) {
  Log log;
  engine::Delegate<int> ev;
  Listener a{&log, "a"};
  Listener b{&log, "b"};
  ev.Add<&Listener::OnValue>(&a);
  ev.Add<&Listener::Throw>(&a);
  ev.Add<&Listener::OnValue>(&b);
  EXPECT_THROW(ev.Raise(3), std::runtime_error);
  EXPECT_EQ(log, (Log{"a3"}));
}

TEST(DelegateTest, LongListsUseTheSameSnapshotRule) {
  Log log;
  engine::Delegate<int> ev;
  // All twenty share a name, so only their addresses tell them apart. The vector never grows
  // afterwards, which keeps those addresses valid.
  std::vector<Listener> many(20, Listener{&log, "x"});
  for (auto& l : many) ev.Add<&Listener::OnValue>(&l);
  Listener remover{&log, "r", &ev, &many.back()};
  ev.Add<&Listener::RemoveVictim>(&remover);
  // The remover runs last, so its removal shows only on the next raise.
  ev.Raise(1);
  EXPECT_EQ(log.size(), 21u);
  log.clear();
  ev.Raise(1);
  // Nineteen listeners are left, plus the remover's own entry; its second removal finds nothing to
  // match.
  EXPECT_EQ(log.size(), 20u);
}

}  // namespace
