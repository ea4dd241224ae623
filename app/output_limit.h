#pragma once

#include <QIODevice>
#include <cstdint>

namespace cellprint {

// The job's PDF, written to an open file up to a number of bytes. A write
// past the limit fails and nothing more is written, so a report cannot fill
// the print server's disk; passed() then tells the job to fail.
class BoundedOutput final : public QIODevice {
 public:
  BoundedOutput(int fd, std::uint64_t limitBytes) : fd_(fd), limit_(limitBytes) {}
  bool isSequential() const override { return true; }
  bool passed() const { return passed_; }
  // The reason of the first write that failed for another cause; 0 when none did.
  int writeError() const { return writeError_; }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override;

 private:
  int fd_;
  std::uint64_t limit_;
  std::uint64_t written_ = 0;
  bool passed_ = false;
  int writeError_ = 0;
};

}  // namespace cellprint
