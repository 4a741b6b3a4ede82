// Installs the built game into a temporary prefix and plays it as an installed
// game is played: started from /, with a home of its own, the share directory
// read only. Everything it writes must land in the XDG directories, and no
// file may be opened during the frames of play.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "platform/Image.h"

namespace fs = std::filesystem;

namespace {

int Shell(const std::string& command) {
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Every file below root with its size and modification time, so a later listing shows any change
// (for / only the names: other programs of the machine change its folders' times).
std::map<std::string, std::string> Snapshot(const fs::path& root, bool recursive = true) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  auto add = [&](const fs::directory_entry& e) {
    struct stat st {};
    if (lstat(e.path().c_str(), &st) != 0) return;
    if (!recursive) {
      files[e.path().string()] = "";
      return;
    }
    files[e.path().string()] = std::to_string(st.st_size) + "@" + std::to_string(st.st_mtim.tv_sec) + "." +
                               std::to_string(st.st_mtim.tv_nsec);
  };
  if (recursive) {
    for (const auto& e :
         fs::recursive_directory_iterator(root, fs::directory_options::skip_permission_denied, ec))
      add(e);
  } else {
    for (const auto& e : fs::directory_iterator(root, ec)) add(e);
  }
  return files;
}

std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(root, ec))
    if (e.is_regular_file()) files.insert(fs::relative(e.path(), root).string());
  return files;
}

// Watches directories for opened, created and written files; the events come in their order.
class OpenWatch {
 public:
  OpenWatch() : fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
  ~OpenWatch() {
    if (fd_ >= 0) close(fd_);
  }
  bool Ok() const { return fd_ >= 0; }
  void Add(const fs::path& dir) {
    const int wd = inotify_add_watch(fd_, dir.c_str(), IN_OPEN | IN_CREATE | IN_CLOSE_WRITE);
    if (wd >= 0) dirs_[wd] = dir.string();
  }
  void AddTree(const fs::path& root) {
    Add(root);
    for (const auto& e : fs::recursive_directory_iterator(root))
      if (e.is_directory()) Add(e.path());
  }
  struct Event {
    uint32_t mask;
    std::string path;
  };
  std::vector<Event> Read() {
    std::vector<Event> events;
    alignas(inotify_event) char buffer[65536];
    for (;;) {
      const ssize_t n = read(fd_, buffer, sizeof buffer);
      if (n <= 0) break;
      for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
        events.push_back({e->mask, dirs_[e->wd] + "/" + (e->len ? e->name : "")});
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
      }
    }
    return events;
  }

 private:
  int fd_;
  std::map<int, std::string> dirs_;
};

class Install : public testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(testing::TempDir()) / ("kelvaran_install_" + std::to_string(getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_);
  }
  void TearDown() override {
    Shell("chmod -R u+w '" + root_.string() + "'");
    fs::remove_all(root_);
  }
  fs::path root_;
};

TEST_F(Install, TheInstalledGamePlaysFromItsPrefixAndWritesOnlyToTheUsersDirectories) {
  const fs::path prefix = root_ / "prefix", home = root_ / "home";
  ASSERT_EQ(Shell("cmake --install '" KELVARAN_BINARY_DIR "' --prefix '" + prefix.string() + "' >'" +
                  (root_ / "install.txt").string() + "' 2>&1"),
            0)
      << ReadTextFile(root_ / "install.txt");

  // The pieces of an installed Linux game, and the desktop's validators accept them.
  const fs::path share = prefix / "share";
  for (const fs::path& p :
       {prefix / "bin" / "kelvaran", share / "kelvaran" / "Levels" / "missions.txt",
        share / "kelvaran" / "config-default.ini", share / "applications" / "kelvaran.desktop",
        share / "metainfo" / "io.github.kelvaran.Kelvaran.metainfo.xml",
        share / "man" / "man6" / "kelvaran.6"})
    EXPECT_TRUE(fs::exists(p)) << p;
  EXPECT_FALSE(fs::exists(share / "kelvaran" / "config.ini"));  // the player's, never shipped
  for (int size : {64, 128, 256}) {
    Image icon;
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    ASSERT_TRUE(icon.Load((share / "icons" / "hicolor" / dir / "apps" / "kelvaran.png").c_str())) << dir;
    EXPECT_EQ(icon.Width(), size);
    EXPECT_EQ(icon.Height(), size);
    EXPECT_EQ(icon.GetPixel(0, 0) >> 24, 0u) << "a transparent corner";
    EXPECT_EQ(icon.GetPixel(size / 2, size / 2) >> 24, 255u) << "an opaque middle";
  }
  EXPECT_EQ(Shell("desktop-file-validate '" + (share / "applications" / "kelvaran.desktop").string() + "'"),
            0);
  EXPECT_EQ(
      Shell("appstreamcli validate --no-net '" +
            (share / "metainfo" / "io.github.kelvaran.Kelvaran.metainfo.xml").string() + "' >/dev/null"),
      0);

  // The share directory read only; what is there and in / is noted to see any change.
  ASSERT_EQ(Shell("chmod -R a-w '" + share.string() + "'"), 0);
  const auto prefixBefore = Snapshot(prefix);
  const auto rootBefore = Snapshot("/", false);
  // The user's folders are made beforehand only so that they can be watched from the start.
  for (const char* d : {"config/kelvaran", "data/kelvaran/screenshots", "state/kelvaran", "home"})
    fs::create_directories(root_ / d);
  WriteTextFile(root_ / "script.txt", "100 keydown 123\n101 keyup 123\n300 keydown 123\n301 keyup 123\n");

  OpenWatch watch;
  ASSERT_TRUE(watch.Ok());
  watch.AddTree(share / "kelvaran");
  watch.AddTree(root_ / "config");
  watch.AddTree(root_ / "data");
  watch.AddTree(root_ / "state");
  const std::string r = root_.string();
  // Mission 2 is saved as it starts; F12 at frames 100 and 300 marks the frames of play between.
  // Mesa's shader cache is the driver's, not the game's: kept out of the count of what is written.
  const std::string run = "cd / && env HOME='" + home.string() + "' XDG_CONFIG_HOME='" + r +
                          "/config' XDG_DATA_HOME='" + r + "/data' XDG_STATE_HOME='" + r +
                          "/state' MESA_SHADER_CACHE_DISABLE=true timeout 120 '" + prefix.string() +
                          "/bin/kelvaran' --windowed --mission 2 --frames 320 --fixed-step 0.02 --script '" +
                          r + "/script.txt' >'" + r + "/out.txt' 2>&1";
  ASSERT_EQ(Shell(run), 0) << ReadTextFile(root_ / "out.txt");

  // From the first screenshot written to the second begun (200 frames of play): no file opened.
  const std::vector<OpenWatch::Event> events = watch.Read();
  auto isShot = [](const OpenWatch::Event& e) {
    return e.path.find("/screenshots/kelvaran-") != std::string::npos;
  };
  size_t start = events.size(), end = events.size();
  for (size_t i = 0; i < events.size() && end == events.size(); ++i) {
    if (start == events.size() && (events[i].mask & IN_CLOSE_WRITE) && isShot(events[i])) start = i;
    if (start < i && (events[i].mask & IN_CREATE) && isShot(events[i])) end = i;
  }
  ASSERT_LT(start, end);
  ASSERT_LT(end, events.size()) << "both screenshots were seen";
  std::string opened;
  for (size_t i = start + 1; i < end; ++i)
    if (events[i].mask & IN_OPEN) opened += events[i].path + "\n";
  EXPECT_EQ(opened, "") << "files opened during the frames of play";
  // Before the frames of play the game did read its data (the watch works).
  size_t dataOpens = 0;
  for (size_t i = 0; i < start; ++i)
    dataOpens += (events[i].mask & IN_OPEN) && events[i].path.find("/share/kelvaran/") != std::string::npos;
  EXPECT_GT(dataOpens, 20u);

  const std::set<std::string> written = FilesBelow(root_);
  std::set<std::string> expected = {"script.txt",
                                    "out.txt",
                                    "install.txt",
                                    "config/kelvaran/config.ini",
                                    "data/kelvaran/saved.ini",
                                    "data/kelvaran/scores.ini",
                                    "data/kelvaran/replays/mission-02.krec",  // the mission's recording
                                    "state/kelvaran/applog.htm"};
  std::vector<std::string> shotFiles;
  for (const std::string& f : written)
    if (f.rfind("data/kelvaran/screenshots/", 0) == 0) shotFiles.push_back(f);
  EXPECT_EQ(shotFiles.size(), 2u);
  for (const std::string& f : shotFiles) expected.insert(f);
  std::set<std::string> outsidePrefix;
  for (const std::string& f : written)
    if (f.rfind("prefix/", 0) != 0) outsidePrefix.insert(f);
  EXPECT_EQ(outsidePrefix, expected);
  EXPECT_EQ(Snapshot(prefix), prefixBefore) << "nothing written into the installed game";
  EXPECT_EQ(Snapshot("/", false), rootBefore) << "nothing written where the game was started";

  const std::string log = ReadTextFile(root_ / "state" / "kelvaran" / "applog.htm");
  EXPECT_NE(log.find("Screenshot saved: " + r + "/data/kelvaran/screenshots/"), std::string::npos) << log;
  EXPECT_EQ(log.find("Window icon"), std::string::npos) << "the icon was loaded";
  EXPECT_NE(ReadTextFile(root_ / "config" / "kelvaran" / "config.ini").find("LastMission"),
            std::string::npos);
}

TEST_F(Install, MakeInstallPutsTheSameGameUnderPrefix) {
  const fs::path prefix = root_ / "made";
  // The build tree of these tests, configured as it is (no flags of a new configuration).
  ASSERT_EQ(Shell("env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C '" KELVARAN_SOURCE_DIR
                  "' install BUILD='" KELVARAN_BINARY_DIR "' CMAKE_FLAGS= JOBS=2 PREFIX='" +
                  prefix.string() + "' >'" + (root_ / "make.txt").string() + "' 2>&1"),
            0)
      << ReadTextFile(root_ / "make.txt");
  for (const char* p : {"bin/kelvaran", "share/kelvaran/language.ini", "share/applications/kelvaran.desktop",
                        "share/icons/hicolor/256x256/apps/kelvaran.png", "share/man/man6/kelvaran.6"})
    EXPECT_TRUE(fs::exists(prefix / p)) << p;
  EXPECT_EQ(Shell("'" + (prefix / "bin" / "kelvaran").string() + "' --version >/dev/null"), 0);
}

}  // namespace
