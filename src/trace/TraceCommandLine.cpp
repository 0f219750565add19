#include "trace/TraceCommandLine.h"

#include <cctype>
#include <charconv>
#include <cstring>

namespace {

bool parseInt(const std::string& text, int low, int high, int* value) {
  const char* end = text.data() + text.size();
  const auto [stop, status] = std::from_chars(text.data(), end, *value);
  return status == std::errc() && stop == end && *value >= low && *value <= high;
}

bool endsWith(const std::string& text, const char* suffix) {
  const std::size_t n = std::strlen(suffix);
  if (text.size() < n) return false;
  for (std::size_t i = 0; i < n; ++i) {
    if (std::tolower(static_cast<unsigned char>(text[text.size() - n + i])) != suffix[i]) {
      return false;
    }
  }
  return true;
}

}  // namespace

ParsedCommand parseTraceCommandLine(int argc, const char* const argv[], int threadsByDefault) {
  ParsedCommand parsed;
  TraceCommand& c = parsed.command;
  c.settings.threads = threadsByDefault;
  const auto fail = [&](const std::string& message) {
    parsed.ok = false;
    parsed.error = "orvane-trace: " + message + " (see orvane-trace --help)";
    return parsed;
  };

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    const auto intOption = [&](int low, int high, int* value) {
      return hasValue && parseInt(argv[++i], low, high, value);
    };
    const auto range = [](const char* option, int low, int high) {
      return std::string(option) + " takes a whole number from " + std::to_string(low) + " to " +
             std::to_string(high);
    };
    if (arg == "--help" || arg == "-h") {
      c.showHelp = true;
    } else if (arg == "--version") {
      c.showVersion = true;
    } else if (arg == "-o" || arg == "--output") {
      if (!hasValue) return fail(arg + " needs a file name");
      c.outputPath = argv[++i];
    } else if (arg == "--size") {
      const std::string value = hasValue ? argv[++i] : "";
      const std::size_t x = value.find('x');
      if (x == std::string::npos ||
          !parseInt(value.substr(0, x), 1, kMaxPictureSide, &c.settings.width) ||
          !parseInt(value.substr(x + 1), 1, kMaxPictureSide, &c.settings.height)) {
        return fail("--size takes WIDTHxHEIGHT, each from 1 to " + std::to_string(kMaxPictureSide) +
                    ", found \"" + value + "\"");
      }
    } else if (arg == "--samples") {
      if (!intOption(1, kMaxSamples, &c.settings.samples)) {
        return fail(range("--samples", 1, kMaxSamples));
      }
    } else if (arg == "--depth") {
      if (!intOption(0, kMaxDepth, &c.settings.depth)) return fail(range("--depth", 0, kMaxDepth));
    } else if (arg == "--threads") {
      if (!intOption(1, kMaxThreads, &c.settings.threads)) {
        return fail(range("--threads", 1, kMaxThreads));
      }
    } else if (arg == "--quality") {
      if (!intOption(1, 100, &c.jpegQuality)) return fail(range("--quality", 1, 100));
    } else if (arg == "--point-lights") {
      c.settings.lights = LightKind::Point;
    } else if (arg == "--no-bvh") {
      c.layout = BvhLayout::SingleLeaf;
    } else if (arg == "--stats") {
      c.showStats = true;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option \"" + arg + "\"");
    } else if (c.scenePath.empty()) {
      c.scenePath = arg;
    } else {
      return fail("one scene file only, found \"" + c.scenePath + "\" and \"" + arg + "\"");
    }
  }
  if (c.showHelp || c.showVersion) {
    parsed.ok = true;
    return parsed;
  }
  if (c.scenePath.empty()) return fail("no scene file given");
  if (c.outputPath.empty()) return fail("no picture file given: add -o NAME.png or -o NAME.jpg");
  if (endsWith(c.outputPath, ".png")) {
    c.extension = ".png";
  } else if (endsWith(c.outputPath, ".jpg") || endsWith(c.outputPath, ".jpeg")) {
    c.extension = ".jpg";
  } else {
    return fail("the picture's name must end in .png, .jpg or .jpeg, found \"" + c.outputPath +
                "\"");
  }
  parsed.ok = true;
  return parsed;
}

std::string traceHelpText() {
  return "Usage: orvane-trace SCENE.ray -o PICTURE.png|.jpg [options]\n"
         "\n"
         "Ray traces a scene file written by Orvane Modeler: its camera, its lights with hard\n"
         "shadows, and its spheres, boxes and cones with their materials, on black.\n"
         "\n"
         "Options:\n"
         "  -o, --output FILE  the picture to write; .png or .jpg/.jpeg chooses the format\n"
         "  --size WxH         picture size in pixels, each side 1 to 8192 (default 340x296,\n"
         "                     the modeler's view)\n"
         "  --samples N        N x N rays per pixel, stratified, for smooth edges; 1 to 16\n"
         "                     (default 1)\n"
         "  --depth N          mirror reflections up to N bounces deep, 0 to 16 (default 0)\n"
         "  --threads N        threads to trace with, 1 to 256 (default: one per core); the\n"
         "                     picture is the same for any number\n"
         "  --quality N        JPEG quality, 1 to 100 (default 95)\n"
         "  --point-lights     light from each light's position with the file's attenuation,\n"
         "                     instead of from its direction as the modeler lights its view\n"
         "  --no-bvh           test every shape for every ray (for measuring only)\n"
         "  --stats            print the rays traced and the time taken\n"
         "  --help, --version\n"
         "\n"
         "Exit status:\n"
         "  0  the picture was written\n"
         "  1  wrong options: nothing was read or written\n"
         "  2  the scene file is not a valid scene (the message gives FILE:LINE:COLUMN)\n"
         "  3  the scene file cannot be read\n"
         "  4  the picture cannot be written (no partial picture is left under its name)\n";
}

std::string traceVersionText() { return "orvane-trace 1.0\n"; }
