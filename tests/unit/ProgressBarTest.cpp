#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/ProgressBar.h"

namespace {

// A pseudo-terminal: the bar writes to its terminal end, the test reads the other.
class Terminal {
 public:
  Terminal() {
    main_ = posix_openpt(O_RDWR | O_NOCTTY);
    if (main_ < 0 || grantpt(main_) != 0 || unlockpt(main_) != 0) return;
    const int side = open(ptsname(main_), O_RDWR | O_NOCTTY);
    if (side >= 0) stream_ = fdopen(side, "w");
  }
  ~Terminal() {
    if (stream_) std::fclose(stream_);
    if (main_ >= 0) close(main_);
  }
  std::FILE* stream() const { return stream_; }

  // What reached the terminal, once it holds `until` or a second has passed.
  std::string shown(const std::string& until) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    while (text_.find(until) == std::string::npos && std::chrono::steady_clock::now() < deadline) {
      pollfd ready{main_, POLLIN, 0};
      if (poll(&ready, 1, 50) <= 0) continue;
      char buffer[1024];
      const ssize_t got = read(main_, buffer, sizeof buffer);
      if (got > 0) text_.append(buffer, static_cast<std::size_t>(got));
    }
    return text_;
  }

 private:
  int main_ = -1;
  std::FILE* stream_ = nullptr;
  std::string text_;
};

TEST(ProgressBar, ShowsTheCountTheRateAndTheTimeLeftOnATerminal) {
  Terminal terminal;
  ASSERT_NE(terminal.stream(), nullptr) << "no pseudo-terminal";
  ProgressBar bar(terminal.stream(), true, "frame", "fps");
  for (int done = 1; done <= 3; ++done) bar.update(done, 3);
  bar.finish();
  const std::string shown = terminal.shown("left \r\n");
  EXPECT_EQ(shown.substr(0, 2), "\r[") << shown;
  EXPECT_NE(shown.find("[##############################] frame 3 of 3  "), std::string::npos)
      << shown;
  EXPECT_NE(shown.find(" fps  0:00 left \r\n"), std::string::npos) << shown;  // finish ends it
}

TEST(ProgressBar, SilentWhenDisabledOrNotATerminal) {
  Terminal terminal;
  ASSERT_NE(terminal.stream(), nullptr) << "no pseudo-terminal";
  ProgressBar disabled(terminal.stream(), false, "tile", "tiles/s");
  disabled.update(1, 1);
  disabled.finish();
  std::fputc('.', terminal.stream());  // a mark after anything the bar might have written
  std::fflush(terminal.stream());
  EXPECT_EQ(terminal.shown("."), ".");

  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ProgressBar toFile(file, true, "tile", "tiles/s");
  toFile.update(1, 2);
  toFile.update(2, 2);
  toFile.finish();
  EXPECT_EQ(std::ftell(file), 0);
  std::fclose(file);
}

}  // namespace
