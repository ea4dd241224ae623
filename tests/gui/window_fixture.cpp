/*
 * Drives the main window in tests without a person: dialogs answer from prepared values, the
 * preview returns at once, and the print target counts its jobs and pages. Each of them records
 * what happened and offers a hook, so a test can act in the middle of a command and check the
 * records afterwards. WindowFixture joins them to one window, and startUp() feeds it command-line
 * words. The rest writes scripts of known length and sends drag and drop events straight to a
 * widget.
 */
#include "window_fixture.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QPrinter>

#include "app/command_line.h"

namespace cellprint::test_support {

// The hook wins over the prepared answers, which are used up from the front; with none left, the
// dialog counts as cancelled.
std::optional<QString> RecordingDialogs::chooseFile(QWidget* parent, const QString& folder) {
  foldersOffered << folder;
  if (openDialog) return openDialog(parent, folder);
  if (fileAnswers.empty()) return std::nullopt;
  const auto answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

bool RecordingDialogs::choosePrinter(QWidget*, QPrinter& printer) {
  // Set before the hook, so a hook can still change it, and set even when the dialog is then
  // cancelled.
  printer.setCopyCount(5);  // a person asks for five copies
  if (printerChoices) printerChoices(printer);
  ++printerDialogs;
  return confirmPrinter;
}

// Copies the state at the moment of the call, because the window may change or close before the
// test looks. It is really shown only while a hook runs.
void RecordingPreviewWindow::waitUntilClosed() {
  ++shown;
  clientSize = size();
  position = pos();
  imageShown = holdsImage();
  caption = windowTitle();
  if (holdsImage()) imageSize = shownImage().size();
  if (whileShown) {
    show();
    whileShown(*this);
    hide();
  }
}

void CountingFileTarget::beginDoc() {
  // The base class goes first so that the hook runs inside an open job. Page 1 comes from here and
  // later ones from newPage(), so three pages mean one call here and two there.
  FileTargetPrinter::beginDoc();
  ++jobs;
  pages = 1;
  if (onPage) onPage(pages);
}

void CountingFileTarget::newPage() {
  FileTargetPrinter::newPage();
  ++pages;
  if (onPage) onPage(pages);
}

void CountingFileTarget::abortDoc() {
  // Asked before the base class handles the abort, so that only an abort of an open job is
  // recorded.
  if (jobOpen()) aborted = true;
  FileTargetPrinter::abortDoc();
}

QString ScriptFolder::write(const QString& name, const QByteArray& text) const {
  const QString file = path(name);
  QFile out(file);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(text) != text.size()) {
    qFatal("cannot write %s", qPrintable(file));
  }
  return file;
}

QString ScriptFolder::fortyRows() const {
  QByteArray text = "BeginReport\n";
  for (int i = 0; i < 40; ++i) text += "BeginCell\nWidth 50\nHeight 20\nShowFrame\nNextString\nEndCell\n";
  return write(QStringLiteral("forty.txt"), text);
}

QString ScriptFolder::steppedRows(const QString& name, int badRow) const {
  QByteArray text = "BeginReport\n";
  for (int i = 0; i < 40; ++i) {
    text += "BeginCell\nWidth " + QByteArray::number(20 + i) + "\nHeight " + (i == badRow ? "1x" : "20") +
            "\nShowFrame\nNextString\nEndCell\n";
  }
  return write(name, text);
}

QByteArray ScriptFolder::fourPages(const QByteArray& firstTextSize) {
  QByteArray text = "BeginReport\n";
  if (!firstTextSize.isEmpty()) text += "TextSizeGlobal " + firstTextSize + "\n";
  for (int i = 0; i < 52; ++i) {
    text += "BeginCell\nWidth 90\nHeight 20\n";
    // Changes the global text size partway, inside row 30 and ahead of its text.
    if (i == 30) text += "TextSizeGlobal 20\n";
    text += "FramedText row " + QByteArray::number(i) + "\nShowFrame\nNextString\nEndCell\n";
  }
  return text;
}

WindowFixture::WindowFixture(const QString& pdfPath) : WindowFixture(new CountingFileTarget(pdfPath)) {}

// The choice owns the target; the raw pointer is kept only to read its counts and set its hook.
WindowFixture::WindowFixture(CountingFileTarget* target)
    : target(target), choice(std::unique_ptr<FileTargetPrinter>(target)), window(choice, dialogs) {
  window.setPreviewWindow(&previewWindow);
}

// The parameter hides the member and has been moved from, hence this->choice for the window.
WindowFixture::WindowFixture(ChosenPrinter choice) : choice(std::move(choice)), window(this->choice, dialogs) {
  window.setPreviewWindow(&previewWindow);
}

WindowStartUp WindowFixture::startUp(const QStringList& words) {
  return startUpInWindow(window, choice, parseCommandLine(words).line);
}

bool dragOnto(QWidget& window, const QMimeData& data) {
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &enter);
  return enter.isAccepted();
}

void dropOnto(QWidget& window, const QMimeData& data) {
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&window, &drop);
}

bool dropOn(QWidget& window, const QUrl& url) {
  QMimeData data;
  data.setUrls({url});
  const bool taken = dragOnto(window, data);
  // Sent even if the drag was refused; the result tells only about the drag.
  dropOnto(window, data);
  return taken;
}

}  // namespace cellprint::test_support
