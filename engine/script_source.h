#pragma once

#include <QByteArray>
#include <QString>

namespace cellprint {

// The code page scripts are written in unless a run names another.
inline constexpr const char* kDefaultScriptEncoding = "windows-1251";

// Which script a pass walks and how its bytes become text: the code page
// applies unless the script starts with a UTF-8 byte-order mark.
struct ScriptSource {
  QString path;  // empty: no script chosen yet
  QByteArray encoding = kDefaultScriptEncoding;

  bool chosen() const { return !path.isEmpty(); }
};

}  // namespace cellprint
