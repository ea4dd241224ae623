#include "passes/count_pages_pass.h"

#include "engine/report_walk.h"

namespace cellprint {
namespace {

// Nothing happens at a page break or at "BeginReport" beyond what the walk
// does itself; there is no surface, so cells only load their pictures.
class CountPagesHooks final : public PassHooks {
 public:
  Canvas* cellSurface(InterpreterState&) override { return nullptr; }
};

}  // namespace

std::optional<int> countPages(const QString& reportFileName, const Printer& printer, PassEnvironment& environment,
                              EmptyNameRule emptyNameRule, const QByteArray& encoding) {
  InterpreterState state;
  state.CurrentPage = 1;
  state.PixelsPerInchX = printer.pixelsPerInchX();
  state.PixelsPerInchY = printer.pixelsPerInchY();
  state.PageHeight = printer.pageHeight();
  if (reportFileName.isEmpty()) {
    if (emptyNameRule == EmptyNameRule::ShowMessage) environment.showMessage(QStringLiteral("Пока не задан файл"), {});
    return std::nullopt;
  }
  CountPagesHooks hooks;
  runWalk(WalkSettings{reportFileName, true, encoding}, state, hooks, environment);
  return state.CurrentPage;
}

}  // namespace cellprint
