/*
 * Exercises the one EventManager of the process, whose delegates are each raised by a method of
 * their own. A table of member pointers pairs events with raisers, and serves both to empty the
 * lists around each case and to check that a raiser reaches nothing but its own event. Small
 * handler types append to a shared log, so order, repetition, changes during a raise, nesting and
 * exceptions can be read off as a sequence of strings. The last test runs a behaviour in a World
 * to tie its subscriptions to being enabled.
 */
#include "game/foundation/event_manager.h"

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/node.h"
#include "engine/core/world.h"

namespace {

using Event = engine::Delegate<> EventManager::*;
using Raiser = void (EventManager::*)();

// Holds pointers to members, not to objects, so the table needs no hub to exist: a row is applied
// to one later through ->* or std::invoke.
struct Wiring {
  const char* name;
  Event event;
  Raiser raiser;
};

// Every event of the hub with the raiser callers use for it.
const Wiring kWiring[] = {
    {"OnPlayClicked", &EventManager::OnPlayClicked, &EventManager::CallPlayBtn},
    {"OnCharacterShopOpen", &EventManager::OnCharacterShopOpen, &EventManager::CallCharacterShop},
    {"OnCharacterShopClosed", &EventManager::OnCharacterShopClosed, &EventManager::CallCharacterShopClosed},
    {"OnCoinShop", &EventManager::OnCoinShop, &EventManager::CallCoinShop},
    {"OnCoinShopClosed", &EventManager::OnCoinShopClosed, &EventManager::CallCoinShopClosed},
    {"OnSetting", &EventManager::OnSetting, &EventManager::CallSetting},
    {"OnSettingClosed", &EventManager::OnSettingClosed, &EventManager::CallSettingClosed},
    {"OnPause", &EventManager::OnPause, &EventManager::CallPause},
    {"OnPauseClosed", &EventManager::OnPauseClosed, &EventManager::CallPauseClosed},
    {"OnTutorial", &EventManager::OnTutorial, &EventManager::CallTutorial},
    {"OnTutorialClose", &EventManager::OnTutorialClose, &EventManager::CallTutorialClose},
    {"OnChangeCharacter", &EventManager::OnChangeCharacter, &EventManager::CallChangeCharacter},
    {"OnChangeCoinAmt", &EventManager::OnChangeCoinAmt, &EventManager::CallCoinAmountChange},
};

// Appends its name to a shared log each time one of its handlers runs.
struct Recorder {
  std::string name;
  // Borrowed; the log must outlive every raise that can still reach this recorder.
  std::vector<std::string>* log;
  void Hear() { log->push_back(name); }
};

// The hub lives for the whole process; every case starts and ends with empty lists so that
// no handler of one case (or of another suite) leaks into the next.
class EventManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ClearAll(); }
  void TearDown() override { ClearAll(); }
  // Handlers are bound to the addresses of objects local to a test body, which are gone by the
  // time TearDown runs, so leaving them subscribed would let a later raise call into dead objects.
  // Only events listed in kWiring are cleared; a new event needs a row there.
  void ClearAll() {
    for (const Wiring& w : kWiring) (hub->*w.event).Clear();
  }
  // Set by the member initializer, so it is ready before SetUp calls ClearAll.
  EventManager* hub = EventManager::GetInstance();
  std::vector<std::string> log;
};

TEST_F(EventManagerTest, GetInstanceAlwaysReturnsTheSameHub) {
  EventManager* first = EventManager::GetInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(EventManager::GetInstance(), first);
}

TEST_F(EventManagerTest, RaisingWithoutSubscribersIsANoOp) {
  EXPECT_NO_THROW(hub->CallPause());
  for (const Wiring& w : kWiring) EXPECT_TRUE((hub->*w.event).empty()) << w.name;
}

// Each raiser reaches its own event and no other.
TEST_F(EventManagerTest, EachRaiserRaisesExactlyItsEvent) {
  std::vector<Recorder> recorders;
  recorders.reserve(std::size(kWiring));
  for (const Wiring& w : kWiring) recorders.push_back({w.name, &log});
  // Subscribing stores the address of each element, so the vector must have reached its final size
  // by now; growing it afterwards could move the recorders and leave the handlers dangling.
  for (std::size_t i = 0; i < std::size(kWiring); ++i)
    (hub->*kWiring[i].event).Add<&Recorder::Hear>(&recorders[i]);

  for (const Wiring& w : kWiring) {
    log.clear();
    std::invoke(w.raiser, hub);
    // Comparing the whole log catches a raiser that reaches a second event as well as one that
    // runs its own handler twice.
    EXPECT_EQ(log, std::vector<std::string>{w.name});
  }
}

TEST_F(EventManagerTest, HandlersRunInSubscriptionOrder) {
  Recorder a{"a", &log}, b{"b", &log}, c{"c", &log};
  hub->OnSetting.Add<&Recorder::Hear>(&b);
  hub->OnSetting.Add<&Recorder::Hear>(&a);
  hub->OnSetting.Add<&Recorder::Hear>(&c);
  hub->CallSetting();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "c"}));
}

TEST_F(EventManagerTest, HandlerSubscribedTwiceRunsTwiceUntilOneUnsubscribe) {
  Recorder a{"a", &log};
  hub->OnPause.Add<&Recorder::Hear>(&a);
  hub->OnPause.Add<&Recorder::Hear>(&a);
  hub->CallPause();
  EXPECT_EQ(log.size(), 2u);

  log.clear();
  // One Remove undoes one Add, so the second subscription of the same handler stays.
  hub->OnPause.Remove<&Recorder::Hear>(&a);
  hub->CallPause();
  EXPECT_EQ(log.size(), 1u);
}

TEST_F(EventManagerTest, UnsubscribeRemovesTheMostRecentMatch) {
  Recorder a{"a", &log}, b{"b", &log};
  hub->OnPause.Add<&Recorder::Hear>(&a);
  hub->OnPause.Add<&Recorder::Hear>(&b);
  hub->OnPause.Add<&Recorder::Hear>(&a);
  // The list is a, b, a at this point. Dropping the last match leaves a, b, while dropping the
  // first would leave b, a, so the log tells the two apart.
  hub->OnPause.Remove<&Recorder::Hear>(&a);
  hub->CallPause();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST_F(EventManagerTest, UnsubscribingAnAbsentHandlerChangesNothing) {
  Recorder a{"a", &log}, stranger{"stranger", &log};
  hub->OnPause.Add<&Recorder::Hear>(&a);
  hub->OnPause.Remove<&Recorder::Hear>(&stranger);
  // This handler is subscribed, but to OnPause; removing it from another event must not touch that
  // list.
  hub->OnPauseClosed.Remove<&Recorder::Hear>(&a);
  hub->CallPause();
  EXPECT_EQ(log, std::vector<std::string>{"a"});
}

// Unsubscribes its victim from OnPause when it hears OnPause.
struct Remover {
  Recorder* victim;
  std::vector<std::string>* log;
  void Hear() {
    log->push_back("remover");
    // Changes the very list whose raise is calling this handler.
    EventManager::GetInstance()->OnPause.Remove<&Recorder::Hear>(victim);
  }
};

TEST_F(EventManagerTest, HandlerRemovedDuringARaiseStillRunsInThatRaise) {
  Recorder victim{"victim", &log};
  Remover remover{&victim, &log};
  // The remover goes first, so the victim is already unsubscribed when its turn comes and is still
  // called. A handler's object therefore has to stay alive until the running raise ends, even
  // after it has been removed.
  hub->OnPause.Add<&Remover::Hear>(&remover);
  hub->OnPause.Add<&Recorder::Hear>(&victim);

  hub->CallPause();
  EXPECT_EQ(log, (std::vector<std::string>{"remover", "victim"}));

  log.clear();
  hub->CallPause();
  EXPECT_EQ(log, std::vector<std::string>{"remover"});
}

// Subscribes a newcomer to OnPause when it hears OnPause, once.
struct Inviter {
  Recorder* newcomer;
  // Without this flag each later raise would add the newcomer once more, and the list would keep
  // growing.
  bool invited = false;
  void Hear() {
    if (invited) return;
    invited = true;
    EventManager::GetInstance()->OnPause.Add<&Recorder::Hear>(newcomer);
  }
};

TEST_F(EventManagerTest, HandlerAddedDuringARaiseRunsFromTheNextRaise) {
  Recorder newcomer{"newcomer", &log};
  Inviter inviter{&newcomer};
  hub->OnPause.Add<&Inviter::Hear>(&inviter);

  // This raise only adds the newcomer; the one after it is the first to call it.
  hub->CallPause();
  EXPECT_TRUE(log.empty());
  hub->CallPause();
  EXPECT_EQ(log, std::vector<std::string>{"newcomer"});
}

// Like a coin shop opened by the character shop: on OnCoinShop it subscribes to
// OnChangeCoinAmt and raises it at once, before the outer raise returns.
struct CoinShopLike {
  Recorder* display;
  std::vector<std::string>* log;
  void Open() {
    log->push_back("open:begin");
    EventManager::GetInstance()->OnChangeCoinAmt.Add<&Recorder::Hear>(display);
    // The display was subscribed before this nested raise began, so it is heard inside it, between
    // the two log entries of Open.
    EventManager::GetInstance()->CallCoinAmountChange();
    log->push_back("open:end");
  }
};

TEST_F(EventManagerTest, RaisesNestInsideHandlers) {
  Recorder display{"display", &log}, after{"after", &log};
  CoinShopLike shop{&display, &log};
  hub->OnCoinShop.Add<&CoinShopLike::Open>(&shop);
  hub->OnCoinShop.Add<&Recorder::Hear>(&after);

  hub->CallCoinShop();
  // The inner raise finishes completely before the outer one moves on to its next handler, which
  // is why "after" comes last.
  EXPECT_EQ(log, (std::vector<std::string>{"open:begin", "display", "open:end", "after"}));
}

struct Thrower {
  void Hear() { throw std::runtime_error("handler failed"); }
};

TEST_F(EventManagerTest, ThrowingHandlerEndsTheRaiseAndReachesTheRaiser) {
  Recorder before{"before", &log}, later{"later", &log};
  Thrower thrower;
  hub->OnPause.Add<&Recorder::Hear>(&before);
  hub->OnPause.Add<&Thrower::Hear>(&thrower);
  hub->OnPause.Add<&Recorder::Hear>(&later);

  // The exception passes through CallPause to its caller, and handlers placed after the thrower
  // are skipped in that raise.
  EXPECT_THROW(hub->CallPause(), std::runtime_error);
  EXPECT_EQ(log, std::vector<std::string>{"before"});

  // The lists survive the failure untouched.
  log.clear();
  // With the thrower gone the next raise can run to its end, and "later", skipped before, is heard
  // in its old place.
  hub->OnPause.Remove<&Thrower::Hear>(&thrower);
  hub->CallPause();
  EXPECT_EQ(log, (std::vector<std::string>{"before", "later"}));
}

// A subscriber behaviour as every listener of the game is written: subscribe on enable,
// unsubscribe the same handlers on disable.
class PauseListener : public engine::Behaviour<PauseListener> {
 public:
  void OnEnable() override {
    EventManager::GetInstance()->OnPause.Add<&PauseListener::Paused>(this);
    EventManager::GetInstance()->OnTutorialClose.Add<&PauseListener::TutorialClosed>(this);
  }
  // Has to mirror OnEnable pair for pair: a handler left out here would stay bound to this object
  // after its destruction, and would be added a second time on the next enable.
  void OnDisable() override {
    EventManager::GetInstance()->OnPause.Remove<&PauseListener::Paused>(this);
    EventManager::GetInstance()->OnTutorialClose.Remove<&PauseListener::TutorialClosed>(this);
  }
  void Paused() { ++pauses; }
  void TutorialClosed() { ++tutorialCloses; }

  int pauses = 0;
  int tutorialCloses = 0;
};

TEST_F(EventManagerTest, EnablingAndDisablingRepeatedlyLeavesOneHandlerWhileEnabled) {
  engine::World world;
  engine::Node* node = world.CreateNode("Listener");
  auto* listener = node->AddComponent<PauseListener>();
  world.Frame(1 / 60.f);

  for (int round = 0; round < 3; ++round) {
    // The component is switched back on while its node is off. OnEnable must wait for both,
    // otherwise the lists would not be empty here.
    node->SetActive(false);
    listener->SetEnabled(false);
    listener->SetEnabled(true);  // enabled again, but its node is still inactive
    EXPECT_TRUE(hub->OnPause.empty()) << "round " << round;
    EXPECT_TRUE(hub->OnTutorialClose.empty()) << "round " << round;

    // Activating the node subscribes once, since the component was left enabled; the toggle that
    // follows removes that handler and adds it again. A missed or doubled call would show as a
    // size other than 1, and a leak would grow over the three rounds.
    node->SetActive(true);
    listener->SetEnabled(false);
    listener->SetEnabled(true);
    EXPECT_EQ(hub->OnPause.size(), 1u) << "round " << round;
    EXPECT_EQ(hub->OnTutorialClose.size(), 1u) << "round " << round;
    world.Frame(1 / 60.f);
  }

  hub->CallPause();
  hub->CallTutorialClose();
  EXPECT_EQ(listener->pauses, 1);
  EXPECT_EQ(listener->tutorialCloses, 1);

  // Destroyed with its node, it leaves nothing behind.
  world.DestroyImmediate(node);
  // The removal can only have come from OnDisable, so destroying an enabled component has to run
  // it.
  EXPECT_TRUE(hub->OnPause.empty());
  EXPECT_TRUE(hub->OnTutorialClose.empty());
}

}  // namespace
