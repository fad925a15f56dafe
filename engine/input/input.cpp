/*
 * Collects pointer and back events in a queue and turns them, once per frame, into a snapshot of
 * touches, first-finger flags and the back key. Producers only append to the queue; BeginFrame
 * drains it, and the queries read what it left until the next BeginFrame. Everything lives in one
 * function-local static State, so all callers share it.
 */
#include "engine/input/input.h"

#include <algorithm>

namespace engine {
namespace {

struct State {
  std::vector<InputEvent> queue;
  std::vector<InputEvent> deferred;  // releases held back a frame (see BeginFrame)
  std::vector<InputEvent> scratch;
  // Only the first touchCount entries are live; those past it are defaults or leftovers of ended
  // touches.
  std::array<Touch, Input::kMaxTouches> touches{};
  int touchCount = 0;
  bool pointerDown = false;
  bool pointerUp = false;
  bool pointerHeld = false;
  glm::vec2 pointerPosition{0.0f};
  bool back = false;
  glm::ivec2 screen{540, 960};
  glm::vec2 safeArea{0.0f, 0.0f};
  Input::Source source;
  Input::OverUiQuery overUi;
};

State& S() {
  static State s;
  return s;
}

Touch* FindTouch(int fingerId) {
  State& s = S();
  for (int i = 0; i < s.touchCount; ++i)
    if (s.touches[static_cast<std::size_t>(i)].fingerId == fingerId)
      return &s.touches[static_cast<std::size_t>(i)];
  return nullptr;
}

// Drops touches that finished in the previous frame, closing gaps in order: fingers 0 (Ended), 1,
// 2 become 1, 2 with a count of 2.
void RemoveEndedTouches() {
  State& s = S();
  int out = 0;
  for (int i = 0; i < s.touchCount; ++i) {
    const Touch& t = s.touches[static_cast<std::size_t>(i)];
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) continue;
    s.touches[static_cast<std::size_t>(out++)] = t;
  }
  s.touchCount = out;
}

}  // namespace

void Input::Queue(const InputEvent& e) { S().queue.push_back(e); }
void Input::QueuePress(glm::vec2 p) { Queue({InputEvent::Kind::PointerDown, 0, p}); }
void Input::QueueMove(glm::vec2 p) { Queue({InputEvent::Kind::PointerMove, 0, p}); }
void Input::QueueRelease(glm::vec2 p) { Queue({InputEvent::Kind::PointerUp, 0, p}); }
void Input::QueueBack() { Queue({InputEvent::Kind::Back, 0, {}}); }

void Input::SetFrameSource(Source source) { S().source = std::move(source); }

void Input::BeginFrame() {
  State& s = S();
  // Runs before the queue is copied, so events the source adds count in this same frame, while any
  // query it makes still sees the previous frame.
  if (s.source) s.source();
  // Must precede the loop below, which sets each phase to Stationary and would erase the Ended
  // mark that removal depends on.
  RemoveEndedTouches();
  for (int i = 0; i < s.touchCount; ++i) {
    Touch& t = s.touches[static_cast<std::size_t>(i)];
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.0f);
  }
  s.pointerDown = s.pointerUp = s.back = false;

  // Releases held back from the previous frame come first.
  std::vector<InputEvent>& events = s.scratch;
  events.clear();
  events.insert(events.end(), s.deferred.begin(), s.deferred.end());
  // Emptied before the loop, which may hold back new releases here for the next frame.
  s.deferred.clear();
  events.insert(events.end(), s.queue.begin(), s.queue.end());
  s.queue.clear();

  for (const InputEvent& e : events) {
    switch (e.kind) {
      case InputEvent::Kind::Back: s.back = true; break;
      case InputEvent::Kind::PointerDown: {
        // A second press of a tracked finger restarts its entry in place, so a finger never owns
        // two slots.
        Touch* t = FindTouch(e.fingerId);
        if (!t) {
          if (s.touchCount >= kMaxTouches) break;
          t = &s.touches[static_cast<std::size_t>(s.touchCount++)];
        }
        *t = Touch{e.fingerId, e.position, glm::vec2(0.0f), TouchPhase::Began};
        if (e.fingerId == 0) {
          s.pointerDown = true;
          s.pointerHeld = true;
          s.pointerPosition = e.position;
        }
        break;
      }
      case InputEvent::Kind::PointerMove: {
        if (Touch* t = FindTouch(e.fingerId)) {
          // Deltas add up over the frame: moves from x 10 to 14 and on to 20 give 4 + 6 = 10. A
          // touch that began this frame keeps Began, so moving cannot hide the press.
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
        }
        if (e.fingerId == 0) s.pointerPosition = e.position;
        break;
      }
      case InputEvent::Kind::PointerUp: {
        Touch* t = FindTouch(e.fingerId);
        // A press and its release in the same frame would be invisible to anyone polling
        // "held": the release waits one frame so a tap always reads as down, then up.
        if (t && t->phase == TouchPhase::Began) {
          // Next frame the touch is Stationary by the time this event is replayed, so it then ends
          // normally.
          s.deferred.push_back(e);
          break;
        }
        if (t) {
          t->deltaPosition += e.position - t->position;
          t->position = e.position;
          t->phase = TouchPhase::Ended;
        }
        // Without the held check, a release with no press before it would report a pointer up.
        if (e.fingerId == 0 && s.pointerHeld) {
          s.pointerUp = true;
          s.pointerHeld = false;
          s.pointerPosition = e.position;
        }
        break;
      }
    }
  }
  events.clear();
}

void Input::Reset() {
  State& s = S();
  s.queue.clear();
  s.deferred.clear();
  s.touchCount = 0;
  s.pointerDown = s.pointerUp = s.pointerHeld = s.back = false;
  s.source = nullptr;
  s.overUi = nullptr;
}

int Input::touchCount() { return S().touchCount; }
// Clamps to the array, not to touchCount: -1 reads slot 0 and 12 reads slot 9, so callers must
// stay below touchCount themselves.
const Touch& Input::GetTouch(int index) {
  return S().touches[static_cast<std::size_t>(std::clamp(index, 0, kMaxTouches - 1))];
}
bool Input::PointerDown() { return S().pointerDown; }
bool Input::PointerUp() { return S().pointerUp; }
bool Input::PointerHeld() { return S().pointerHeld; }
glm::vec2 Input::PointerPosition() { return S().pointerPosition; }
bool Input::BackPressed() { return S().back; }

bool Input::IsPointerOverUI() {
  State& s = S();
  if (!s.overUi || s.touchCount == 0) return false;
  return s.overUi(s.touches[0].position);
}
void Input::SetOverUiQuery(OverUiQuery query) { S().overUi = std::move(query); }

void Input::SetScreenSize(glm::ivec2 size) { S().screen = size; }
glm::ivec2 Input::screenSize() { return S().screen; }
void Input::SetSafeAreaInsets(glm::vec2 topBottom) { S().safeArea = glm::max(topBottom, glm::vec2(0.0f)); }
glm::vec2 Input::safeAreaInsets() { return S().safeArea; }

}  // namespace engine
