/*
 * Queues messages and shows them one at a time in a single banner. ShowMessage adds to the queue
 * and ShowOldestToast starts the next message if the banner is free. Show then schedules Hide,
 * which schedules CompleteHiding, which frees the banner and asks for the oldest message again.
 * isShowing stays true through that whole chain, so a request made meanwhile only waits in the
 * queue.
 */
#include "game/screens/toast.h"

#include "engine/core/log.h"
#include "engine/core/node.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/ui/animator.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/foundation/event_manager.h"
#include "game/foundation/timer.h"
#include "game/screens/save_problem_notice.h"

namespace {
engine::Text* MessageText(engine::RectTransform* rt) {
  return rt ? rt->node()->GetComponent<engine::Text>() : nullptr;
}
}  // namespace

Toast::AToast::AToast(std::string message, float seconds)
    : msg(std::move(message)), duration(seconds), requestTime(engine::Time::time()) {}

void Toast::OnEnable() { EventManager::GetInstance()->OnToast.Add<&Toast::ShowAskedMessage>(this); }

void Toast::OnDisable() { EventManager::GetInstance()->OnToast.Remove<&Toast::ShowAskedMessage>(this); }

void Toast::ShowAskedMessage(std::string_view msg) { ShowMessage(msg, kDefaultDuration); }

void Toast::RemapReferences(const engine::Remap& remap) {
  backgroundTransform = remap(backgroundTransform);
  messageTransform = remap(messageTransform);
  anim = remap(anim);
}

std::string_view Toast::message() const {
  const engine::Text* text = MessageText(messageTransform);
  return text ? std::string_view(text->text()) : std::string_view();
}

void Toast::Start() { SaveProblemNotice::ShowWaiting(*this); }

void Toast::ShowMessage(std::string_view msg, float duration) {
  queue.emplace_back(std::string(msg), duration);
  ShowOldestToast();
}

void Toast::ShowOldestToast() {
  const double now = engine::Time::time();
  // Discards stale requests until one is fresh enough to show. If a message shown at 0 s frees the
  // banner at 2.75 s, a request from 0.5 s has waited 2.25 s and is dropped, while one from 1 s
  // has waited 1.75 s and is shown.
  while (!queue.empty() && !isShowing) {
    AToast next = std::move(queue.front());
    queue.pop_front();
    if (next.requestTime >= now - static_cast<double>(kMaxWait)) {
      Show(next);
      return;
    }
    engine::log::Debug("toast: '{}' waited too long and is dropped", next.msg);
  }
}

void Toast::Show(const AToast& aToast) {
  engine::TraceEvent("toast").Str("msg", aToast.msg);
  SetMessage(aToast.msg);
  if (anim) anim->SetBool(kShowParameter, true);
  Invoke([this] { Hide(); }, aToast.duration);
  isShowing = true;
}

void Toast::SetMessage(std::string_view msg) {
  engine::Text* text = MessageText(messageTransform);
  if (!text) return;
  text->SetText(msg);
  // The banner follows the message one frame later, once the text has been laid out.
  Timer::Schedule(this, 0.0f, [this] {
    // Looked up again because this runs after SetMessage has returned; the width then comes from
    // whatever text the banner holds by that time.
    engine::Text* t = MessageText(messageTransform);
    if (!t || !backgroundTransform) return;
    const glm::vec2 size = backgroundTransform->rect().size;
    // Only the width follows the text: a preferred width of 200 gives a banner 230 wide at its
    // current height.
    backgroundTransform->SetSize({t->preferredWidth() + kBannerPadding, size.y});
  });
}

void Toast::Hide() {
  if (anim) anim->SetBool(kShowParameter, false);
  Invoke([this] { CompleteHiding(); }, kHideTime);
}

void Toast::CompleteHiding() {
  // Must be cleared before the call below, whose loop does not run while isShowing is true.
  isShowing = false;
  ShowOldestToast();
}
