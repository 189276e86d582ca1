#include "files/writefile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QTemporaryDir>
#include <fstream>
#include <iterator>
#include <string>

namespace vestrel {
namespace {

struct WriteFile : ::testing::Test {
  QTemporaryDir dir;
  std::string path(const char* name) const { return (dir.path() + '/' + name).toStdString(); }
  std::string read(const std::string& p) const {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void link(const char* target, const char* name) const {
    ASSERT_EQ(::symlink(target, path(name).c_str()), 0);
  }
  bool islink(const char* name) const {
    struct stat s {};
    return ::lstat(path(name).c_str(), &s) == 0 && S_ISLNK(s.st_mode);
  }
  std::string failure(const std::function<void()>& write) const {
    try {
      write();
    } catch (const std::runtime_error& e) {
      return e.what();
    }
    return "written";
  }
};

TEST_F(WriteFile, WritesANewFileOrReplacesAnOldOneWhole) {
  writewhole(path("card.csv"), "card.csv", "one");
  EXPECT_EQ(read(path("card.csv")), "one");
  writewhole(path("card.csv"), "card.csv", "two");
  EXPECT_EQ(read(path("card.csv")), "two");
}

TEST_F(WriteFile, WritesWhereALinkLeadsAndKeepsTheLink) {
  link("real.csv", "dangling.csv");  // to a file not yet made
  writewhole(path("dangling.csv"), "dangling.csv", "new");
  EXPECT_TRUE(islink("dangling.csv"));
  EXPECT_EQ(read(path("real.csv")), "new");
  link("real.csv", "alias.csv");
  writewhole(path("alias.csv"), "alias.csv", "again");
  EXPECT_TRUE(islink("alias.csv"));
  EXPECT_EQ(read(path("real.csv")), "again");
}

TEST_F(WriteFile, RefusesWhatIsNoRegularFile) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  ::mkdir(path("folder").c_str(), 0700);
  for (const char* name : {"fifo", "folder"})
    EXPECT_EQ(failure([&] { writewhole(path(name), name, "x"); }),
              std::string(name) + ": cannot write: not a regular file");
  EXPECT_EQ(failure([] { writewhole("/dev/null", "null", "x"); }),
            "null: cannot write: not a regular file");
}

TEST_F(WriteFile, OneFailureLeavesEveryOldFileAsItWas) {
  std::ofstream(path("a.csv")) << "old a";
  std::ofstream(path("b.csv")) << "old b";
  const std::vector<OutputFile> outputs{
      {path("a.csv"), "a.csv", identify(path("a.csv"))},
      {path("none/c.csv"), "c.csv", identify(path("none/c.csv"))},  // its folder is missing
      {path("b.csv"), "b.csv", identify(path("b.csv"))}};
  const std::string said = failure([&] { writefiles(outputs, {"new a", "new c", "new b"}); });
  EXPECT_EQ(said.rfind("c.csv: cannot write: ", 0), 0u) << said;
  EXPECT_EQ(read(path("a.csv")), "old a");
  EXPECT_EQ(read(path("b.csv")), "old b");
}

TEST_F(WriteFile, WritesAStreamWhereItIsAndRefusesAFifoNobodyReads) {
  ASSERT_EQ(::mkfifo(path("fifo").c_str(), 0600), 0);
  EXPECT_EQ(failure([&] {
              writefiles({{path("fifo"), "fifo", identify(path("fifo"))}}, {"x"});
            }),
            "fifo: cannot write: a FIFO that nothing reads");
  writefiles({{"/dev/null", "null", identify("/dev/null")}}, {"x"});
  EXPECT_EQ(identify("/dev/null").kind, FileKind::stream);
}

TEST_F(WriteFile, TellsTwoNamesOfOneFile) {
  std::ofstream(path("out.csv")) << "x";
  link("out.csv", "link.csv");
  link("later.csv", "dangling1.csv");
  link("later.csv", "dangling2.csv");
  ::mkdir(path("sub").c_str(), 0700);
  const struct {
    const char* name;
    std::string a, b;
    bool same;
  } cases[] = {
      {"a link and its file", path("link.csv"), path("out.csv"), true},
      {"two dangling links to one place", path("dangling1.csv"), path("dangling2.csv"), true},
      {"a dangling link and the name it leads to", path("dangling1.csv"), path("later.csv"), true},
      {"one new file by two paths", path("sub/../new.csv"), path("new.csv"), true},
      {"two new files", path("new1.csv"), path("new2.csv"), false},
      {"a file and a new one", path("out.csv"), path("new.csv"), false},
      {"a terminal is read and written at once", "/dev/null", "/dev/null", false},
  };
  for (const auto& c : cases) EXPECT_EQ(samefile(identify(c.a), identify(c.b)), c.same) << c.name;
}

}  // namespace
}  // namespace vestrel
