#pragma once

#include <sys/types.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Frames piped straight into ffmpeg, which encodes them into one video file: H.264 in MP4 or
// VP9 in WebM, as players expect (yuv420p; an odd width or height is padded by one black
// line). The video is made beside its target and renamed into place when ffmpeg has
// finished, so nothing half-written is ever left under the target's name.
class VideoWriter {
 public:
  enum class Format { Mp4, Webm };

  // Starts ffmpeg; null, with error naming the file and saying what to do, when it cannot.
  static std::unique_ptr<VideoWriter> start(const std::string& path, Format format, int width,
                                            int height, double fps, std::string& error);
  ~VideoWriter();  // without finish(): ffmpeg is stopped and its partial file removed
  VideoWriter(const VideoWriter&) = delete;
  VideoWriter& operator=(const VideoWriter&) = delete;

  // One frame: RGB, bottom row first, as read back from OpenGL. False once ffmpeg has failed.
  bool write(const std::vector<unsigned char>& pixels);
  // Closes the stream, waits for ffmpeg and puts the video in place; false with error set
  // when ffmpeg failed.
  bool finish(std::string& error);

 private:
  VideoWriter(std::string path, std::string temporary, pid_t ffmpeg, int input,
              std::FILE* messages, std::size_t frameBytes);
  void stopAndRemove();
  std::string ffmpegMessage();

  std::string path, temporary;
  pid_t ffmpeg;
  int input;             // ffmpeg's standard input; -1 once closed
  std::FILE* messages;   // ffmpeg's standard error, kept for the failure message
  std::size_t frameBytes;
  bool failed = false, done = false;
};
