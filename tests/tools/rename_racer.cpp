// rename_racer PDF_FIFO SCRIPT PID
// Races a caller that puts new scripts at SCRIPT against a run of cellprint
// (process PID) that prints SCRIPT with -d into the FIFO PDF_FIFO. From the
// PDF's first bytes until the run ends, a tight loop puts a racer file at
// SCRIPT and at once swaps back what stood there, so the name flickers
// between the printed script and racer files across the moment -d acts. The
// FIFO is made one page small and read only between swaps, so the run
// cannot finish its PDF, and reach -d, before the loop runs.
//
// Files land by an exchange with what stands at the name, or, while the name
// is free, by a rename that replaces nothing: the racer itself never destroys
// a file. A racer file that came home is used again, one that did not stays
// where it is and a new one ("racer N") is made. Once the run has ended,
// every racer file must still be somewhere in SCRIPT's folder; one that is
// nowhere was deleted by the run. Prints "made N lost L", and the racer files
// lost; exit 1 when any was, 2 when the race could not be run.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kMostFiles = 100000;  // a bound should every swap go astray

bool readable(int fd, int timeoutMs) {
  pollfd watched = {fd, POLLIN, 0};
  return ::poll(&watched, 1, timeoutMs) > 0;
}

// Reads what the FIFO holds now, without waiting.
void drain(int fd) {
  char buffer[4096];
  while (::read(fd, buffer, sizeof buffer) > 0) {
  }
}

std::string racerText(int n) { return "racer " + std::to_string(n) + "\n"; }

// A racer file: its name in the folder while it is not at the script's name.
struct RacerFile {
  std::string home;
  ino_t inode = 0;
};

bool makeRacerFile(const std::string& folder, int n, RacerFile& file) {
  file.home = folder + "/racer-" + std::to_string(n);
  {
    std::ofstream out(file.home, std::ios::binary);
    out << racerText(n);
    if (!out.flush()) return false;
  }
  struct stat st = {};
  if (::stat(file.home.c_str(), &st) != 0) return false;
  file.inode = st.st_ino;
  return true;
}

bool atHome(const RacerFile& file) {
  struct stat st = {};
  return ::lstat(file.home.c_str(), &st) == 0 && st.st_ino == file.inode;
}

// Puts the racer file at the script's name and swaps back what stood there.
// False when neither an exchange nor a rename could be made.
bool flicker(const RacerFile& file, const std::string& script) {
  for (;;) {
    if (::renameat2(AT_FDCWD, file.home.c_str(), AT_FDCWD, script.c_str(), RENAME_EXCHANGE) == 0) {
      // Fails harmlessly when the run has taken the name meanwhile.
      ::renameat2(AT_FDCWD, file.home.c_str(), AT_FDCWD, script.c_str(), RENAME_EXCHANGE);
      return true;
    }
    if (errno != ENOENT) return false;
    if (::renameat2(AT_FDCWD, file.home.c_str(), AT_FDCWD, script.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EEXIST) return false;
  }
}

// Which racer files the folder still holds, by their text.
std::vector<bool> racerFilesIn(const std::string& folder, int made) {
  std::vector<bool> found(static_cast<std::size_t>(made) + 1, false);
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (!entry.is_regular_file()) continue;
    std::ifstream in(entry.path(), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    const std::string s = text.str();
    int n = 0;
    if (std::sscanf(s.c_str(), "racer %d", &n) == 1 && n >= 1 && n <= made && s == racerText(n)) {
      found[static_cast<std::size_t>(n)] = true;
    }
  }
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rename_racer PDF_FIFO SCRIPT PID\n");
    return 2;
  }
  const std::string script = argv[2];
  const std::filesystem::path parent = std::filesystem::path(script).parent_path();
  const std::string folder = parent.empty() ? std::string(".") : parent.string();
  const int pidFd = static_cast<int>(::syscall(SYS_pidfd_open, std::atoi(argv[3]), 0));
  if (pidFd < 0) {
    std::perror("pidfd_open");
    return 2;
  }
  const int pdf = ::open(argv[1], O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (pdf < 0) {
    std::perror(argv[1]);
    return 2;
  }
  ::fcntl(pdf, F_SETPIPE_SZ, 4096);
  // The run opens the PDF early and writes it whole at the end.
  pollfd waited[2] = {{pdf, POLLIN, 0}, {pidFd, POLLIN, 0}};
  while (::poll(waited, 2, -1) > 0 && waited[0].revents == 0 && waited[1].revents == 0) {
  }

  int made = 0;
  RacerFile file;
  bool broken = false;
  while (!readable(pidFd, 0) && !broken) {
    if (made == 0 || !atHome(file)) {
      broken = made == kMostFiles || !makeRacerFile(folder, made + 1, file);
      if (broken) break;
      ++made;
    }
    broken = !flicker(file, script);
    drain(pdf);
  }
  if (broken) std::perror(script.c_str());
  readable(pidFd, -1);  // all the run did is done before the folder is looked at

  const std::vector<bool> found = racerFilesIn(folder, made);
  int lost = 0;
  for (int n = 1; n <= made; ++n) {
    if (!found[static_cast<std::size_t>(n)]) {
      std::printf("lost racer %d\n", n);
      ++lost;
    }
  }
  std::printf("made %d lost %d\n", made, lost);
  if (broken) return 2;
  return lost == 0 ? 0 : 1;
}
