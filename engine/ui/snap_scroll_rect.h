#pragma once
// SnapScrollRect: a paged scroll view. It sits on the node of a ScrollRect whose content
// holds one child per page and snaps the content to whole pages: after a drag (a slow drag
// settles on the nearest page, a quick flick goes on to the next page in its direction), after
// NextPage/PreviousPage, or at once with SetPage. It shows one indicator per page, an optional
// "prefix + page number" label, and can scale the current page up (ScaleItem). Pages are
// counted when it wakes; onPageChanged is told the page on every set or move, changed or not.
// The finger and the mouse reach it through the one input path of the ScrollRect under it.
#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/delegate.h"
#include "engine/core/routine.h"

namespace engine {

class Node;
class ScrollRect;
class Text;

// How the current page stands out: scaled to scaleTo while the others rest at scaleNormal,
// tweened over `time` seconds (ease-out sine) when the page moves.
struct ScaleItem {
  bool enabled = false;
  float scaleNormal = 1.0f;
  float scaleTo = 1.2f;
  float time = 0.3f;
};

class SnapScrollRect : public Behaviour<SnapScrollRect> {
 public:
  // A drag that lasts longer than this is a slow swipe: it settles on the nearest page.
  static constexpr float kSlowSwipeSeconds = 0.15f;
  // A flick's target page is chosen this long after the finger leaves, once the content has
  // coasted a little in the flick's direction.
  static constexpr float kFlickDecisionDelay = 0.1f;
  // A flick that leaves the content within this share of a page of the current page (or its
  // neighbour) stays there.
  static constexpr float kFlickStayShare = 0.2f;

  SnapScrollRect() = default;
  SnapScrollRect(const SnapScrollRect& other);

  // ---- authored ----
  int speed = 10;
  std::vector<Node*> indicators;
  Text* tabName = nullptr;
  std::string tabNamePrefix;
  ScaleItem scaleItem;
  // Played first by NextPage and PreviousPage (the game's button click).
  std::function<void()> clickSound;

  // ---- state ----
  int screens = 0;
  std::vector<float> points;
  float stepSize = 0.0f;
  ScrollRect* scroll = nullptr;
  bool lerp = false;
  float target = 0.0f;
  int index = 0;
  double beginDragTimer = 0.0;
  int direction = 1;

  Delegate<int>& onPageChanged() { return events_.pageChanged; }

  void InitPoints(int _screens);
  // Jumps to the page at once.
  void SetPage(int pageIndex);
  // Snaps to the page over the next frames.
  void MoveToPage(int pageIndex);
  void NextPage();
  void PreviousPage();
  void UpdateIndicator();

  void OnBeginDrag(glm::vec2 position);
  void OnDrag(glm::vec2 position);
  void OnEndDrag(glm::vec2 position);

  // The page whose point is nearest `f`; the lower page on a tie.
  static int FindNearest_SlowSwipe(float f, const std::vector<float>& array);
  // After a flick in `direction` from page `index`: a page within a fifth of a page of the
  // content, else the first page past it in the flick's direction, else the last page that
  // way. Needs at least two pages (one page answers 0).
  int FindNearest_FastSwipe(float f, const std::vector<float>& array) const;

  // The content's position along the axis the scroll view pages on (0 when it scrolls neither
  // way).
  float NormalizedPosition() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void RemapReferences(const Remap& remap) override;

 private:
  struct Events {
    Events() = default;
    Events(const Events&) {}
    Events& operator=(const Events&) { return *this; }
    Delegate<int> pageChanged;
  };

  int Clamp(int pageIndex) const;
  void SetNormalizedPosition(float value);
  void ScaleEffect(int pageIndex, bool immediate);
  Routine CRDecideFlick();

  Events events_;
  RoutineHandle flick_;
};

}  // namespace engine
