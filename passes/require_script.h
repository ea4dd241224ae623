#pragma once

#include <QString>

#include "engine/script_source.h"
#include "surface/messages.h"

namespace cellprint {

// What the drawing passes say when they are started with no script chosen.
inline QString noScriptMessage() { return QStringLiteral("Не задан файл"); }

// True when a script is chosen. Otherwise the message, unless it is empty,
// goes to the person, and the pass walks nothing.
inline bool requireScript(const ScriptSource& script, MessageSink& messages, const QString& messageWhenNone) {
  if (script.chosen()) return true;
  if (!messageWhenNone.isEmpty()) messages.showMessage(messageWhenNone, {});
  return false;
}

}  // namespace cellprint
