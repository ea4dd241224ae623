#pragma once
// Small helpers shared by the fuzz targets.
#include <unistd.h>

#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace cellprint::fuzz {

// A broken expectation is a finding like a crash: say what broke and abort,
// so libFuzzer keeps the input and a replay fails.
[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what.c_str());
  std::fflush(stderr);
  std::abort();
}

inline void check(bool condition, const std::string& what) {
  if (!condition) fail(what);
}

inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

// The same with the message made only when the check fails: checks made on
// every line would otherwise spend the target's time building messages.
template <std::invocable Describe>
inline void check(bool condition, Describe&& describe) {
  if (!condition) fail(describe());
}

// One scratch folder per process, made on first use and removed at exit:
// the passes and the bitmap loader read files, so each input is written there.
class ScratchFolder {
 public:
  static const std::filesystem::path& path() {
    static ScratchFolder folder;
    return folder.path_;
  }

  // Writes bytes to NAME in the folder and returns the file's path.
  static std::string write(const char* name, std::string_view bytes) {
    const std::filesystem::path file = path() / name;
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) fail("cannot write " + file.string());
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
      fail("cannot write " + file.string());
    }
    if (std::fclose(out) != 0) fail("cannot write " + file.string());
    return file.string();
  }

 private:
  ScratchFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/cellprint-fuzz.XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a scratch folder from " + pattern);
    path_ = pattern;
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }

  std::filesystem::path path_;
};

}  // namespace cellprint::fuzz
