#pragma once

#include <QString>
#include <optional>

#include "engine/script_source.h"
#include "surface/printer.h"

namespace cellprint {

// Where a job's pages go.
struct PrinterRequest {
  enum class Kind {
    SystemDefault,  // the system's default CUPS destination, else the PDF beside the script
    Queue,          // the CUPS destination named in target
    PdfFile,        // one PDF at target
    PngFiles,       // one PNG a page; target holds %d for the page number
    JobQueue,       // the print server's queue named in target, that this filter prints a job for
  };
  // What becomes of a paper or resolution the printer does not offer.
  enum class Misfit {
    Refuse,        // a caller's command line: refused, so the caller can mend it
    KeepPrinters,  // a print job's options: noted, and the printer keeps its own, as CUPS does
  };
  Kind kind = Kind::SystemDefault;
  QString target;
  // JobQueue: the queue's PPD file, which CUPS names in $PPD; it describes the
  // queue when no print server does, and its page size names are the job's.
  QString ppdFile;
  // Paper and resolution: one the printer offers, or of the files (--pdf,
  // --png and the PDF beside the script); none gives the printer's own, or
  // the files' A4 at 600 dpi.
  std::optional<QString> paperName;
  std::optional<int> dpi;
  QString dpiWords;  // the resolution as a print job's options wrote it ("600x300dpi"), for messages
  Misfit misfit = Misfit::Refuse;

  bool toFiles() const { return kind == Kind::PdfFile || kind == Kind::PngFiles; }
};

// What a run is asked to do with its script.
enum class JobKind {
  Print,       // the report's pages: printed at once with -p, else prepared in the window
  Count,       // the number of pages on standard output
  PreviewPng,  // the preview's page image as a PNG file
  Check,       // every problem of the script on standard output, nothing printed
};

// One description of what to run, built by the command line and kept by the
// window: the script, where the pages go, the orientation and the page.
struct Job {
  JobKind kind = JobKind::Print;
  ScriptSource script;  // the last -f, read in --encoding
  PrinterRequest printerRequest;
  std::optional<Orientation> orientation;  // the last -o that names one; none keeps the printer's own
  std::optional<int> page;                 // print or preview this page alone
  bool printNow = false;                   // -p
  bool deleteAfterPrint = false;           // -d: remove the script once it printed
  std::optional<int> waitSeconds;          // --wait: follow a printer's job this long
  QString previewImage;                    // where --preview-png writes the page image
  bool verbose = false;                    // say on standard error what the pages are laid out for
  bool json = false;                       // --count and --check answer in JSON
  // --server-timeout: the longest a print server or printer may stay silent,
  // and the longest one request and its reply may take.
  int serverTimeoutSeconds = 30;
};

}  // namespace cellprint
