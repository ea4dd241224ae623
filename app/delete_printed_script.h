#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "surface/byte_source.h"

namespace cellprint {

// "-d" after a print that succeeded: the script file is removed when it is
// still the file printed (the same device and inode as the print opened,
// the same size and modification time), else it is kept and standard error
// says why ("report.txt: not deleted: it was replaced while it printed").
// Only a file or a link is removed, never a device or other node a script
// was read from, and nothing once the run was asked to stop. A link that
// still leads to the file printed is removed; the file it leads to stays.
//
// The name is first moved aside to a private name in the same folder and
// only what was moved is judged and removed, so a file a caller renames over
// the script at that moment is never the one removed: it is put back, or,
// when yet another file has taken the name meanwhile, kept under a name that
// standard error gives. A removal that fails is said on standard error. True
// when removed.
bool deletePrintedScript(const QString& path, const std::optional<FileStamp>& printed);

// The same, running whileAside once the script is under its private name and
// before it is judged: tests put other files at the name there.
bool deletePrintedScript(const QString& path, const std::optional<FileStamp>& printed,
                         const std::function<void()>& whileAside);

}  // namespace cellprint
