// -d's removal when other files come and go at the script's name while the
// script is under its private name: each is kept, and only the file printed
// is removed.
#include "app/delete_printed_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "surface/file_stamp.h"

namespace cellprint {
namespace {

namespace fs = std::filesystem;

class DeletePrintedScript : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "delete-printed-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
  }
  void TearDown() override { fs::remove_all(folder_); }

  void write(const std::string& name, const std::string& text) const {
    std::ofstream(folder_ / name, std::ios::binary) << text;
  }
  // A new file renamed over the name, as a caller puts its next script.
  void renameNewFileOver(const std::string& name, const std::string& text) const {
    write("new.tmp", text);
    fs::rename(folder_ / "new.tmp", folder_ / name);
  }
  std::string read(const std::string& name) const {
    std::ifstream in(folder_ / name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (const auto& entry : fs::directory_iterator(folder_)) all.push_back(entry.path().filename().string());
    std::sort(all.begin(), all.end());
    return all;
  }
  // The name -d moved the script to, while it is there.
  std::string privateName() const {
    for (const std::string& name : names()) {
      if (name.find(".cellprint-delete-") != std::string::npos) return name;
    }
    ADD_FAILURE() << "no private name in the folder";
    return {};
  }
  FileStamp stamp(const std::string& name) const {
    struct stat st = {};
    EXPECT_EQ(::stat((folder_ / name).c_str(), &st), 0);
    return stampOf(st);
  }
  QString path(const std::string& name) const { return QString::fromStdString((folder_ / name).string()); }

  // Prints r.txt, then deletes it with whileAside run while it is aside;
  // what deletePrintedScript returned and what it said on standard error.
  std::pair<bool, std::string> deleteWith(const std::function<void()>& whileAside) const {
    write("r.txt", "printed\n");
    const FileStamp printed = stamp("r.txt");
    ::testing::internal::CaptureStderr();
    const bool removed = deletePrintedScript(path("r.txt"), printed, whileAside);
    return {removed, ::testing::internal::GetCapturedStderr()};
  }

  fs::path folder_;
};

// The caller's next script lands at the name while the printed one is aside.
TEST_F(DeletePrintedScript, ANewFileAtTheFreeNameStaysAndThePrintedOneGoes) {
  const auto [removed, said] = deleteWith([&] { renameNewFileOver("r.txt", "next\n"); });
  EXPECT_TRUE(removed);
  EXPECT_EQ(said, "");
  EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});
  EXPECT_EQ(read("r.txt"), "next\n");
}

// The caller's rename came just before -d moved the name aside: what was
// moved is the new file, and it goes back.
TEST_F(DeletePrintedScript, ANewFileMovedAsideIsPutBack) {
  const auto [removed, said] = deleteWith([&] { renameNewFileOver(privateName(), "next\n"); });
  EXPECT_FALSE(removed);
  EXPECT_EQ(said, path("r.txt").toStdString() + ": not deleted: it was replaced while it printed\n");
  EXPECT_EQ(names(), std::vector<std::string>{"r.txt"});
  EXPECT_EQ(read("r.txt"), "next\n");
}

// And yet another file took the name meanwhile: neither is lost.
TEST_F(DeletePrintedScript, WhenTheNameIsTakenAgainBothNewFilesStay) {
  const auto [removed, said] = deleteWith([&] {
    renameNewFileOver(privateName(), "next\n");
    renameNewFileOver("r.txt", "newest\n");
  });
  EXPECT_FALSE(removed);
  const std::vector<std::string> left = names();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[0], "r.txt");
  EXPECT_EQ(read("r.txt"), "newest\n");
  EXPECT_EQ(left[1].rfind("r.txt.cellprint-kept-", 0), 0u) << left[1];
  EXPECT_EQ(read(left[1]), "next\n");
  EXPECT_EQ(said, path("r.txt").toStdString() +
                      ": not deleted: it was replaced while it printed; another file has taken its name since, so it "
                      "was left as " +
                      path(left[1]).toStdString() + "\n");
}

// The private names are made from the script's: they still fit in a name
// when the script's is as long as a name can be.
TEST_F(DeletePrintedScript, TheLongestNameStillGoes) {
  const std::string longest(255, 'x');
  write(longest, "printed\n");
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(deletePrintedScript(path(longest), stamp(longest)));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  EXPECT_TRUE(names().empty());
}

}  // namespace
}  // namespace cellprint
