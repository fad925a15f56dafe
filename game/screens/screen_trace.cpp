/*
 * Writes a trace event with its node's name on each enable and disable.
 */
#include "game/screens/screen_trace.h"

#include "engine/core/node.h"
#include "engine/core/trace.h"

void ScreenTrace::OnEnable() { engine::TraceEvent("screen").Str("show", node()->name()); }

void ScreenTrace::OnDisable() { engine::TraceEvent("screen").Str("hide", node()->name()); }
