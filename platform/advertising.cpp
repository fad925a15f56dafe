/*
 * Holds the process's one advertising service in a function-local static and passes results to its
 * listeners. The slot is filled lazily by Get, and Install destroys the service it replaces, so
 * references from an earlier Get end there.
 */
#include "platform/advertising.h"

#include <algorithm>

#include "platform/advertising_desktop.h"

namespace platform {
namespace {

std::unique_ptr<Advertising>& Slot() {
  static std::unique_ptr<Advertising> service;
  return service;
}

}  // namespace

Advertising& Advertising::Get() {
  std::unique_ptr<Advertising>& slot = Slot();
  if (!slot) slot = std::make_unique<AdvertisingDesktop>();
  return *slot;
}

void Advertising::Install(std::unique_ptr<Advertising> service) { Slot() = std::move(service); }

void Advertising::AddListener(AdvertisingListener* listener) {
  if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
    listeners_.push_back(listener);
}

void Advertising::RemoveListener(AdvertisingListener* listener) {
  listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

void Advertising::NotifyFinished(std::string_view placementId, ShowResult result) {
  // The loop walks the copy but checks the live list before each call: if A removes B while being
  // told, B is skipped.
  const std::vector<AdvertisingListener*> snapshot = listeners_;
  for (AdvertisingListener* l : snapshot)
    if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end())
      l->OnAdFinished(placementId, result);
}

}  // namespace platform
