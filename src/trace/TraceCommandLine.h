#pragma once

#include <string>

#include "trace/Bvh.h"
#include "trace/Renderer.h"

// Exit statuses of orvane-trace.
enum TraceExit {
  kExitOk = 0,
  kExitUsage = 1,       // a wrong option or value: nothing was read or written
  kExitBadScene = 2,    // the scene file is not a valid scene
  kExitUnreadable = 3,  // the scene file cannot be read
  kExitUnwritable = 4,  // the picture cannot be written
};

constexpr int kMaxPictureSide = 8192;
constexpr int kMaxSamples = 16;
constexpr int kMaxDepth = 16;
constexpr int kMaxThreads = 256;

struct TraceCommand {
  std::string scenePath;
  std::string outputPath;
  std::string extension;  // ".png" or ".jpg"
  int jpegQuality = 95;
  RenderSettings settings;
  BvhLayout layout = BvhLayout::SurfaceArea;
  bool showStats = false;
  bool showHelp = false;
  bool showVersion = false;
};

struct ParsedCommand {
  bool ok = false;
  TraceCommand command;
  std::string error;  // one line, when not ok
};

// threadsByDefault: what --threads is when not given (the machine's cores).
ParsedCommand parseTraceCommandLine(int argc, const char* const argv[], int threadsByDefault);
std::string traceHelpText();
std::string traceVersionText();
