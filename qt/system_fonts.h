#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

#include "surface/font_coverage.h"

namespace cellprint {

// The installed fonts as the Qt canvas meets them: the face drawn for a
// family comes from Qt's own font matching, which on Linux goes through
// fontconfig; installed families, metric twins and the characters fonts hold
// come from fontconfig directly. Needs a QGuiApplication.
//
// A check asks once per cell and per text, so answers are cheap: faces are
// kept per family name, and the characters any font holds are one bit per
// code point, read from fontconfig the first time a text needs more than
// printable ASCII.
class SystemFonts final : public FontCoverage {
 public:
  std::optional<QString> unlikeSubstitute(const QString& family) override;
  QString undrawable(const QString& text) override;

 private:
  std::optional<QString> findUnlikeSubstitute(const QString& family);
  // Whether the face (a comparable name) is a metric twin of the family, by
  // the substitutes fontconfig's configuration gives the family.
  bool isTwin(const QString& family, const QString& face);
  void loadDrawable();
  bool drawable(char32_t c) const { return (drawable_[c >> 6] >> (c & 63)) & 1; }

  QHash<QString, std::optional<QString>> substitutes_;
  // The first few families fontconfig falls back to for each generic family
  // (sans-serif, serif, ...), in their order; read once, when first needed.
  std::optional<std::vector<QStringList>> genericOpenings_;
  // One bit per code point, set when it can be drawn; empty until first needed.
  std::vector<std::uint64_t> drawable_;
  // The code points one call to undrawable() has listed so far, as drawable_;
  // cleared again before the call returns.
  std::vector<std::uint64_t> listed_;
};

}  // namespace cellprint
