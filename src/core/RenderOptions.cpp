#include "core/RenderOptions.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "core/ControlNames.h"
#include "core/Controls.h"

namespace {

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// A whole argument as a finite number; nothing may follow it.
bool readNumber(const std::string& text, double& value) {
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return false;
  char* end = nullptr;
  errno = 0;
  value = std::strtod(text.c_str(), &end);
  return end && *end == '\0' && errno != ERANGE && std::isfinite(value);
}

bool readInteger(const std::string& text, long minimum, long maximum, int& value) {
  if (text.empty() || !(std::isdigit(static_cast<unsigned char>(text[0])) || text[0] == '-')) {
    return false;
  }
  char* end = nullptr;
  errno = 0;
  const long read = std::strtol(text.c_str(), &end, 10);
  if (!end || *end != '\0' || errno == ERANGE || read < minimum || read > maximum) return false;
  value = static_cast<int>(read);
  return true;
}

bool readOutputKind(const std::string& path, OutputKind& kind) {
  const std::size_t dot = path.find_last_of('.');
  const std::size_t slash = path.find_last_of('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
  const std::string extension = lower(path.substr(dot));
  if (extension == ".png")
    kind = OutputKind::Png;
  else if (extension == ".jpg" || extension == ".jpeg")
    kind = OutputKind::Jpeg;
  else if (extension == ".ray")
    kind = OutputKind::Scene;
  else if (extension == ".pos")
    kind = OutputKind::Pose;
  else if (extension == ".glb")
    kind = OutputKind::Glb;
  else if (extension == ".gltf")
    kind = OutputKind::Gltf;
  else
    return false;
  return true;
}

// One of a few names, in any case, for the value it stands for.
template <typename Value, std::size_t kCount>
bool readChoice(const std::string& text, const std::pair<const char*, Value> (&choices)[kCount],
                Value& value) {
  const std::string name = lower(text);
  for (const auto& choice : choices) {
    if (name == choice.first) {
      value = choice.second;
      return true;
    }
  }
  return false;
}

// Length of the placeholder at pattern[i] ('%'), 0 when there is none.
std::size_t placeholderLength(const std::string& pattern, std::size_t i) {
  std::size_t j = i + 1;
  if (j < pattern.size() && pattern[j] == '0') {
    ++j;
    if (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) ++j;
  }
  return j < pattern.size() && pattern[j] == 'd' ? j + 1 - i : 0;
}

struct Parser {
  explicit Parser(const std::vector<std::string>& arguments) : arguments(arguments) {}

  const std::vector<std::string>& arguments;
  std::size_t next = 0;
  RenderOptions options;
  std::string error;
  bool framesGiven = false;

  bool fail(const std::string& message) {
    if (error.empty()) error = message;
    return false;
  }

  bool value(const std::string& option, std::string& out) {
    if (next >= arguments.size()) return fail(option + " needs a value; see --help");
    out = arguments[next++];
    return true;
  }

  bool readSize(const std::string& text) {
    const std::size_t x = lower(text).find('x');
    int width = 0, height = 0;
    if (x == std::string::npos || !readInteger(text.substr(0, x), -1000000000, 1000000000, width) ||
        !readInteger(text.substr(x + 1), -1000000000, 1000000000, height)) {
      return fail("--size wants WIDTHxHEIGHT in pixels, such as 1920x1080; found \"" + text + "\"");
    }
    if (width < 1 || height < 1 || width > kMaxImageSide || height > kMaxImageSide) {
      return fail("--size " + text + " is out of range: width and height must be 1 to " +
                  std::to_string(kMaxImageSide) + " pixels");
    }
    options.width = width;
    options.height = height;
    return true;
  }

  bool readSetting(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) return fail("--set wants NAME=VALUE; found \"" + text + "\"");
    const std::string name = text.substr(0, equals);
    const int index = findControl(name);
    if (index < 0) {
      return fail("unknown control \"" + name + "\"; --list-controls shows the names");
    }
    double number;
    if (!readNumber(text.substr(equals + 1), number)) {
      return fail("the value of \"" + name + "\" is not a number: \"" + text.substr(equals + 1) +
                  "\"");
    }
    options.settings.emplace_back(index, number);
    return true;
  }

  bool readCamera(const std::string& text) {
    std::string spaced = text;
    for (char& c : spaced)
      if (c == ',') c = ' ';
    double numbers[7];
    std::size_t position = 0;
    for (double& number : numbers) {
      while (position < spaced.size() && std::isspace(static_cast<unsigned char>(spaced[position])))
        ++position;
      const std::size_t start = position;
      while (position < spaced.size() &&
             !std::isspace(static_cast<unsigned char>(spaced[position])))
        ++position;
      if (!readNumber(spaced.substr(start, position - start), number)) {
        return fail(
            "--camera wants seven numbers: elevation azimuth dolly twist and the look-at "
            "point x y z, as on a position file's first line; found \"" +
            text + "\"");
      }
    }
    while (position < spaced.size() && std::isspace(static_cast<unsigned char>(spaced[position])))
      ++position;
    if (position != spaced.size())
      return fail("--camera wants exactly seven numbers; found \"" + text + "\"");
    CameraPose& camera = options.camera;
    camera.elevation = static_cast<float>(numbers[0]);
    camera.azimuth = static_cast<float>(numbers[1]);
    camera.dolly = static_cast<float>(numbers[2]);
    camera.twist = static_cast<float>(numbers[3]);
    camera.lookAt = {static_cast<float>(numbers[4]), static_cast<float>(numbers[5]),
                     static_cast<float>(numbers[6])};
    options.cameraGiven = true;
    return true;
  }

  bool readFrames(const std::string& text) {
    const std::size_t colon = text.find(':');
    int first = 0, end = -1;
    if (colon == std::string::npos ||
        (colon > 0 && !readInteger(text.substr(0, colon), 0, 1000000000, first)) ||
        (colon + 1 < text.size() && !readInteger(text.substr(colon + 1), 0, 1000000000, end))) {
      return fail("--frames wants FIRST:END (frames FIRST to END - 1), such as 0:100; found \"" +
                  text + "\"");
    }
    options.firstFrame = first;
    options.endFrame = end;  // -1: up to the end of the walk, known once --walk is read
    framesGiven = true;
    return true;
  }

  bool readOutput(const std::string& text) {
    RenderOutput output{text, OutputKind::Png};
    if (!readOutputKind(text, output.kind)) {
      return fail("cannot tell what to write to \"" + text +
                  "\": its name must end in .png, .jpg, .ray, .pos, .glb or .gltf");
    }
    options.outputs.push_back(output);
    return true;
  }

  bool readWalk(const std::string& text) {
    if (!readInteger(text, 1, 100000000, options.walkFrames)) {
      return fail("--walk wants a number of frames from 1 to 100000000; found \"" + text + "\"");
    }
    return true;
  }

  bool readJpegQuality(const std::string& text) {
    if (!readInteger(text, 1, 100, options.jpegQuality)) {
      return fail("--jpeg-quality wants a whole number from 1 to 100; found \"" + text + "\"");
    }
    return true;
  }

  bool readQuality(const std::string& text) {
    static const std::pair<const char*, Quality> kQualities[] = {
        {"high", High}, {"medium", Medium}, {"low", Low}, {"poor", Poor}};
    return readChoice(text, kQualities, options.quality) ||
           fail("--quality wants high, medium, low or poor; found \"" + text + "\"");
  }

  bool readMode(const std::string& text) {
    static const std::pair<const char*, DrawMode> kModes[] = {{"normal", Normal},
                                                              {"flat", FlatShaded},
                                                              {"flat-shaded", FlatShaded},
                                                              {"wireframe", Wireframe}};
    return readChoice(text, kModes, options.mode) ||
           fail("--mode wants normal, flat or wireframe; found \"" + text + "\"");
  }

  bool readOption(const std::string& option) {
    if (option == "-h" || option == "--help") return options.help = true;
    if (option == "--version") return options.version = true;
    if (option == "--list-controls") return options.listControls = true;
    if (option == "-q" || option == "--quiet") return options.quiet = true;
    using ValueReader = bool (Parser::*)(const std::string&);
    static const struct {
      const char* name;
      ValueReader read;
    } kValueOptions[] = {
        {"-o", &Parser::readOutput},         {"--output", &Parser::readOutput},
        {"--size", &Parser::readSize},       {"--set", &Parser::readSetting},
        {"--camera", &Parser::readCamera},   {"--frames", &Parser::readFrames},
        {"--walk", &Parser::readWalk},       {"--jpeg-quality", &Parser::readJpegQuality},
        {"--quality", &Parser::readQuality}, {"--mode", &Parser::readMode},
    };
    for (const auto& known : kValueOptions) {
      if (option != known.name) continue;
      std::string text;
      return value(option, text) && (this->*known.read)(text);
    }
    return fail("unknown option " + option + "; see --help");
  }

  bool checkFrames() {
    const int frames = options.walkFrames > 0 ? options.walkFrames : 1;
    if (framesGiven && options.walkFrames == 0) return fail("--frames needs --walk N");
    if (options.endFrame < 0 || !framesGiven) options.endFrame = frames;
    if (options.firstFrame >= options.endFrame || options.endFrame > frames) {
      return fail("--frames " + std::to_string(options.firstFrame) + ":" +
                  std::to_string(options.endFrame) + " is not a slice of the " +
                  std::to_string(frames) + " frames of --walk");
    }
    if (options.walkFrames > 1) {
      for (const RenderOutput& output : options.outputs) {
        // A glTF file holds the whole walk as one animation.
        if (output.kind == OutputKind::Glb || output.kind == OutputKind::Gltf) {
          if (options.endFrame - options.firstFrame > kMaxGltfFrames) {
            return fail("a glTF file holds at most " + std::to_string(kMaxGltfFrames) +
                        " frames; write a longer walk as several --frames slices");
          }
          continue;
        }
        if (!hasFramePlaceholder(output.pattern)) {
          return fail(
              "with --walk every output needs the frame number in its name, such as "
              "walk_%04d.png; \"" +
              output.pattern + "\" has none");
        }
      }
    }
    return true;
  }

  bool run() {
    bool poseSeen = false;
    while (next < arguments.size()) {
      const std::string argument = arguments[next++];
      if (argument.size() > 1 && argument[0] == '-') {
        if (!readOption(argument)) return false;
      } else if (!poseSeen) {
        options.poseFile = argument;
        poseSeen = true;
      } else {
        return fail("one pose file only; \"" + argument +
                    "\" is a second one (outputs go after -o)");
      }
    }
    if (options.help || options.version || options.listControls) return true;
    if (options.outputs.empty())
      return fail("nothing to write: give at least one -o FILE; see --help");
    return checkFrames();
  }
};

}  // namespace

RenderOptionsResult parseRenderOptions(const std::vector<std::string>& arguments) {
  Parser parser(arguments);
  parser.run();
  return {parser.options, parser.error};
}

bool hasFramePlaceholder(const std::string& pattern) {
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (placeholderLength(pattern, i) > 0) return true;
    if (i + 1 < pattern.size() && pattern[i + 1] == '%') ++i;
  }
  return false;
}

std::string formatFramePath(const std::string& pattern, int frame) {
  std::string path;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const std::size_t length = pattern[i] == '%' ? placeholderLength(pattern, i) : 0;
    if (length > 0) {
      const int width = length == 4 ? pattern[i + 2] - '0' : 0;
      char number[32];
      std::snprintf(number, sizeof number, "%0*d", width, frame);
      path += number;
      i += length - 1;
    } else if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') {
      path += '%';
      ++i;
    } else {
      path += pattern[i];
    }
  }
  return path;
}

std::string controlListText() {
  ControlSpec table[CONTROL_COUNT];
  fillControlTable(table);
  std::string text = "index  label                      short name     minimum  maximum  default\n";
  for (int i = 0; i < CONTROL_COUNT; ++i) {
    char line[512];  // a label holds at most 127 characters
    std::snprintf(line, sizeof line, "%5d  %-25.127s  %-13s  %7g  %7g  %7g\n", i, table[i].label,
                  controlShortName(i), table[i].minimum, table[i].maximum, table[i].value);
    text += line;
  }
  return text;
}

std::string renderUsageText() {
  return "Usage: orvane-render [POSE.pos] -o OUTPUT [-o OUTPUT ...] [options]\n"
         "Draws the insect of a position file (or the default pose) with no window and writes\n"
         "each OUTPUT by its extension: .png, .jpg (image), .ray (scene file), .pos (the pose),\n"
         ".glb or .gltf (the scene as glTF 2.0; a .gltf keeps its buffer in a .bin beside it).\n"
         "\n"
         "Options:\n"
         "  -o, --output FILE     a file to write; several are allowed\n"
         "  --size WxH            image size in pixels, 1 to " +
         std::to_string(kMaxImageSide) +
         " each (default 340x296)\n"
         "  --quality Q           high, medium (default), low or poor tessellation\n"
         "  --mode M              normal (default), flat or wireframe\n"
         "  --jpeg-quality N      1 to 100 (default 95)\n"
         "  --set NAME=VALUE      set a control by label (any case) or short name; repeatable\n"
         "  --camera \"E A D T X Y Z\"  elevation, azimuth, dolly, twist and look-at point,\n"
         "                        as on a position file's first line\n"
         "  --walk N              N frames of the walk cycle as the animation steps it; every\n"
         "                        output then needs %d or %04d in its name for the frame number,\n"
         "                        but a .glb or .gltf: one file holds the walk as an animation\n"
         "                        of at most " +
         std::to_string(kMaxGltfFrames) +
         " frames\n"
         "  --frames A:B          only frames A to B-1 of the walk, numbered as in the whole run\n"
         "  -q, --quiet           no progress bar\n"
         "  --list-controls       print the controls: index, label, short name, range, default\n"
         "  -h, --help            this text\n"
         "  --version             the program's version\n"
         "\n"
         "Exit status: 0 done; 2 usage (a wrong option, control name, value or size);\n"
         "3 input (the pose file cannot be read or is malformed); 4 output (a file cannot be\n"
         "written: missing folder, no permission, disk full); 5 no OpenGL renderer available.\n"
         "Nothing is left half-written: each file is written beside its target, then renamed.\n";
}
