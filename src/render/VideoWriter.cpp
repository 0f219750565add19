#include "render/VideoWriter.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "core/Files.h"

extern char** environ;

namespace {

std::string numberText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

// The encoder's arguments, with no shell between us and ffmpeg: a file name is one argument
// whatever characters it holds.
std::vector<std::string> ffmpegArguments(VideoWriter::Format format, int width, int height,
                                         double fps, const std::string& output) {
  std::vector<std::string> arguments = {
      "ffmpeg", "-hide_banner", "-loglevel", "error", "-f", "rawvideo", "-pix_fmt", "rgb24",
      "-s", std::to_string(width) + "x" + std::to_string(height), "-r", numberText(fps),
      "-i", "-",
      // OpenGL's rows come bottom first; yuv420p needs an even width and height.
      "-vf", "vflip,pad=ceil(iw/2)*2:ceil(ih/2)*2"};
  const std::vector<std::string> encoder =
      format == VideoWriter::Format::Mp4
          ? std::vector<std::string>{"-c:v", "libx264", "-pix_fmt", "yuv420p", "-crf", "18",
                                     "-movflags", "+faststart", "-f", "mp4"}
          : std::vector<std::string>{"-c:v", "libvpx-vp9", "-pix_fmt", "yuv420p", "-crf", "32",
                                     "-b:v", "0", "-row-mt", "1", "-f", "webm"};
  arguments.insert(arguments.end(), encoder.begin(), encoder.end());
  arguments.insert(arguments.end(), {"-y", output});
  return arguments;
}

}  // namespace

std::unique_ptr<VideoWriter> VideoWriter::start(const std::string& path, Format format,
                                                int width, int height, double fps,
                                                std::string& error) {
  // A frame written after ffmpeg has gone must fail the write, not end the program.
  std::signal(SIGPIPE, SIG_IGN);
  const std::string temporary = makeFileBeside(path);
  if (temporary.empty()) {
    error = path + ": cannot write (" + std::strerror(errno) + ")";
    return nullptr;
  }

  std::FILE* messages = std::tmpfile();
  int pipeEnds[2];
  if (!messages || pipe2(pipeEnds, O_CLOEXEC) != 0) {
    if (messages) std::fclose(messages);
    std::remove(temporary.c_str());
    error = path + ": cannot start ffmpeg (" + std::strerror(errno) + ")";
    return nullptr;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeEnds[0], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, fileno(messages), STDERR_FILENO);
  std::vector<std::string> arguments = ffmpegArguments(format, width, height, fps, temporary);
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(nullptr);
  pid_t child = -1;
  const int spawned = posix_spawnp(&child, "ffmpeg", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeEnds[0]);
  if (spawned != 0) {
    close(pipeEnds[1]);
    std::fclose(messages);
    std::remove(temporary.c_str());
    error = spawned == ENOENT
                ? path + ": cannot make the video: ffmpeg is not installed or not on the PATH "
                         "(install it with: apt-get install ffmpeg)"
                : path + ": cannot start ffmpeg (" + std::strerror(spawned) + ")";
    return nullptr;
  }
  return std::unique_ptr<VideoWriter>(new VideoWriter(
      path, temporary, child, pipeEnds[1], messages, static_cast<std::size_t>(width) * height * 3));
}

VideoWriter::VideoWriter(std::string path, std::string temporary, pid_t ffmpeg, int input,
                         std::FILE* messages, std::size_t frameBytes)
    : path(std::move(path)),
      temporary(std::move(temporary)),
      ffmpeg(ffmpeg),
      input(input),
      messages(messages),
      frameBytes(frameBytes) {}

VideoWriter::~VideoWriter() {
  if (!done) stopAndRemove();
  std::fclose(messages);
}

bool VideoWriter::write(const std::vector<unsigned char>& pixels) {
  if (failed || pixels.size() != frameBytes) return failed = true, false;
  std::size_t sent = 0;
  while (sent < pixels.size()) {
    const ssize_t n = ::write(input, pixels.data() + sent, pixels.size() - sent);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return failed = true, false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

bool VideoWriter::finish(std::string& error) {
  done = true;
  close(input);
  input = -1;
  int status = 0;
  while (waitpid(ffmpeg, &status, 0) < 0 && errno == EINTR) {
  }
  if (failed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    std::remove(temporary.c_str());
    const std::string said = ffmpegMessage();
    error = path + ": ffmpeg could not make the video" + (said.empty() ? "" : ": " + said);
    return false;
  }
  return moveIntoPlace(temporary, path, error);
}

void VideoWriter::stopAndRemove() {
  if (input >= 0) close(input);
  input = -1;
  kill(ffmpeg, SIGTERM);
  while (waitpid(ffmpeg, nullptr, 0) < 0 && errno == EINTR) {
  }
  std::remove(temporary.c_str());
}

// ffmpeg's last line of complaint, for the one-line message.
std::string VideoWriter::ffmpegMessage() {
  std::string text;
  std::rewind(messages);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, messages)) > 0) text.append(buffer, n);
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  const std::size_t lineStart = text.find_last_of('\n');
  return lineStart == std::string::npos ? text : text.substr(lineStart + 1);
}
