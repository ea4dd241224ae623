#pragma once

#include <QFile>
#include <QTemporaryDir>
#include <string>

namespace cellprint::test_support {

// A script written to a file of its own, for the passes that open one by name.
class ScriptOnDisk {
 public:
  // Writes the text as report.txt in a private folder and returns its path.
  QString write(const std::string& text) {
    const QString path = dir_.filePath(QStringLiteral("report.txt"));
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
      file.write(text.data(), static_cast<qint64>(text.size()));
    }
    return path;
  }

 private:
  QTemporaryDir dir_;
};

}  // namespace cellprint::test_support
