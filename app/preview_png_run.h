#pragma once

#include <functional>

#include "app/exit_status.h"
#include "app/job.h"
#include "surface/pass_environment.h"
#include "surface/printer.h"

namespace cellprint {

// --preview-png: the page image the preview window would show, written to a
// PNG file. startPlatform starts Qt's platform, which the drawing needs; it
// is called while the pages before the one shown are walked.
ExitStatus runPreviewPng(const Job& job, Printer& printer, PassEnvironment environment,
                         const std::function<void()>& startPlatform);

}  // namespace cellprint
