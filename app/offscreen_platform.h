#pragma once

#include <QGuiApplication>
#include <memory>

namespace cellprint {

// A run without a window never opens one: Qt runs on its offscreen platform,
// and of Qt's own notes only critical ones reach standard error, one line
// each, so the caller reads our messages undisturbed.
std::unique_ptr<QGuiApplication> startOffscreenApplication(int& argc, char** argv);

}  // namespace cellprint
