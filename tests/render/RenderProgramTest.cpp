#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "RenderRun.h"

namespace {

namespace fs = std::filesystem;

using rendertest::filesIn;
using rendertest::ProgramRun;
using rendertest::readFile;

ProgramRun render(const std::vector<std::string>& arguments, rlim_t fileSizeLimit = RLIM_INFINITY) {
  return rendertest::runRenderer(arguments, fileSizeLimit);
}

class RenderProgram : public rendertest::FolderTest {};

TEST_F(RenderProgram, WritesEveryOutputByItsExtensionWithNoDisplay) {
  const ProgramRun run = render({"-o", at("a.png"), "-o", at("a.jpg"), "-o", at("a.ray"), "-o",
                                 at("a.pos"), "--set", "Wave=12", "--size", "64x48", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(readFile(at("a.png")).substr(1, 3), "PNG");
  EXPECT_EQ(readFile(at("a.jpg")).substr(0, 3), "\xFF\xD8\xFF");
  EXPECT_EQ(readFile(at("a.ray")).substr(0, 19), "QRX-raytracer 1.0\n\n");
  const std::string pose = readFile(at("a.pos"));
  EXPECT_EQ(pose.substr(0, pose.find('\n')),
            "0.200000 3.141593 -20.000000 0.000000 0.000000 0.000000 0.000000");
  EXPECT_NE(pose.find("\n8 12.000000\n"), std::string::npos) << pose;  // the --set value
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"a.jpg", "a.png", "a.pos", "a.ray"}));
}

TEST_F(RenderProgram, APoseWrittenAndReadBackGivesTheSameScene) {
  ASSERT_EQ(render({"-o", at("first.ray"), "-o", at("pose.pos"), "--set", "tail-up=5", "--camera",
                    "0.4 2.5 -16 0 0 0.5 -1", "--quiet"})
                .status,
            0);
  ASSERT_EQ(render({at("pose.pos"), "-o", at("second.ray"), "--quiet"}).status, 0);
  EXPECT_EQ(readFile(at("first.ray")), readFile(at("second.ray")));
}

TEST_F(RenderProgram, FrameSlicesTogetherGiveExactlyTheWholeRun) {
  fs::create_directories(dir / "whole");
  fs::create_directories(dir / "sliced");
  const std::string whole = at("whole/walk_%03d.png"), sliced = at("sliced/walk_%03d.png");
  ASSERT_EQ(render({"--walk", "7", "-o", whole, "--quality", "poor", "--quiet"}).status, 0);
  ASSERT_EQ(render({"--walk", "7", "--frames", "0:3", "-o", sliced, "--quality", "poor"}).status,
            0);
  ASSERT_EQ(render({"--walk", "7", "--frames", "3:7", "-o", sliced, "--quality", "poor"}).status,
            0);
  const std::vector<std::string> names = filesIn(dir / "whole");
  ASSERT_EQ(names.size(), 7u);
  EXPECT_EQ(names, filesIn(dir / "sliced"));
  for (const std::string& name : names) {
    EXPECT_EQ(readFile(dir / "whole" / name), readFile(dir / "sliced" / name)) << name;
  }
  // The walk moves: frame 0 shows the pose as given, the last a later step.
  EXPECT_NE(readFile(dir / "whole" / "walk_000.png"), readFile(dir / "whole" / "walk_006.png"));
}

TEST_F(RenderProgram, BadInputGivesOneLineAStatusAndNoFile) {
  std::ofstream(at("bad.pos")) << "0.2 3.1 -20 0 0 0 0\n5 0.5\n8 wavy\n";
  std::ofstream(at("plain.txt")) << "not a folder";
  std::ofstream(at("rear.anim")) << "orvane-animation 1\nfps 40\nduration 4\n";
  std::ofstream(at("pose.pos")) << "0.2 3.1 -20 0 0 0 0\n8 12\n";
  std::ofstream(at("scene.ray")) << "QRX-raytracer 1.0\n";
  std::ofstream(at("arm.urdf")) << "<?xml version=\"1.0\"?>\n<robot name=\"arm\"/>\n";
  struct Case {
    const char* name;
    std::vector<std::string> arguments;
    int status;
    std::string message;
    rlim_t fileSizeLimit;
  };
  const std::string png = at("out.png");
  const Case cases[] = {
      {"missing pose file",
       {at("none.pos"), "-o", png},
       3,
       at("none.pos") + ": cannot open the pose file: No such file or directory",
       RLIM_INFINITY},
      {"malformed pose file",
       {at("bad.pos"), "-o", png},
       3,
       at("bad.pos") + ":3: expected the value of control 8 as a number, found \"wavy\"",
       RLIM_INFINITY},
      {"unknown control",
       {"-o", png, "--set", "Horns=2"},
       2,
       "unknown control \"Horns\"; --list-controls shows the names",
       RLIM_INFINITY},
      {"near-miss control",
       {"-o", png, "--set", "tail_up=2"},
       2,
       "unknown control \"tail_up\"; did you mean tail-up? --list-controls shows the names",
       RLIM_INFINITY},
      {"near-miss option", {"-o", png, "--sise", "8x8"}, 2, "unknown option --sise; did you mean --size?",
       RLIM_INFINITY},
      {"an animation file as the pose",
       {at("rear.anim"), "-o", png},
       3,
       at("rear.anim") + " is an animation file: use --animation " + at("rear.anim"),
       RLIM_INFINITY},
      {"a scene file as the pose",
       {at("scene.ray"), "-o", png},
       3,
       at("scene.ray") + " is a scene file, which orvane-trace reads: orvane-trace " +
           at("scene.ray") + " -o picture.png",
       RLIM_INFINITY},
      {"a URDF file as the pose",
       {at("arm.urdf"), "-o", png},
       3,
       at("arm.urdf") + " is a URDF file: use --model " + at("arm.urdf"),
       RLIM_INFINITY},
      {"a position file as the animation",
       {"--animation", at("pose.pos"), "-o", png},
       3,
       at("pose.pos") + " is a position file, not an animation file: give it as the pose, "
           "before the options (orvane-render " + at("pose.pos") + " --animation FILE ...)",
       RLIM_INFINITY},
      {"value not a number",
       {"-o", png, "--set", "wave=x"},
       2,
       "the value of \"wave\" is not a number: \"x\"",
       RLIM_INFINITY},
      {"zero size",
       {"-o", png, "--size", "0x100"},
       2,
       "--size 0x100 is out of range: width and height must be 1 to 8192 pixels",
       RLIM_INFINITY},
      {"size beyond the maximum",
       {"-o", png, "--size", "9000x100"},
       2,
       "--size 9000x100 is out of range: width and height must be 1 to 8192 pixels",
       RLIM_INFINITY},
      {"output folder is a file",
       {"-o", at("plain.txt/out.png")},
       4,
       at("plain.txt/out.png") + ": " + at("plain.txt") + " is not a folder",
       RLIM_INFINITY},
      {"a file on the way to the output folder",
       {"-o", at("out.png"), "-o", at("plain.txt/deeper/out.ray")},
       4,
       at("plain.txt/deeper/out.ray") + ": " + at("plain.txt") + " is not a folder",
       RLIM_INFINITY},
      {"disk full writing an image",
       {"-o", png},
       4,
       "cannot write " + png + ": File too large",
       2000},
      {"disk full writing a scene file",
       {"-o", at("out.ray")},
       4,
       at("out.ray") + ": cannot write the whole scene file; the disk may be full",
       2000},
      {"disk full writing a pose file",
       {"-o", at("out.pos")},
       4,
       at("out.pos") + ": cannot write (File too large)",
       100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = render(c.arguments, c.fileSizeLimit);
    EXPECT_EQ(run.status, c.status);
    const std::string line = run.errors.substr(run.errors.rfind("orvane-render: "));
    EXPECT_EQ(line.substr(0, 15 + c.message.size()), "orvane-render: " + c.message) << run.errors;
    EXPECT_EQ(line.back(), '\n');
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1);
    EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"arm.urdf", "bad.pos", "plain.txt",
                                                      "pose.pos", "rear.anim", "scene.ray"}));
  }
}

TEST_F(RenderProgram, MissingFoldersOfAnOutputAreMade) {
  const ProgramRun run =
      render({"-o", at("a/b/c/out.png"), "-o", at("a/d/out.pos"), "--size", "8x8", "--quiet"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(filesIn(dir),
            (std::vector<std::string>{"a", "a/b", "a/b/c", "a/b/c/out.png", "a/d", "a/d/out.pos"}));
  const mode_t mask = umask(0);
  umask(mask);
  for (const char* folder : {"a", "a/b", "a/b/c", "a/d"}) {
    EXPECT_EQ(fs::status(dir / folder).permissions(), static_cast<fs::perms>(0777 & ~mask))
        << folder;
  }
}

TEST_F(RenderProgram, AFolderThatCannotBeWrittenIsRefused) {
  if (geteuid() == 0) GTEST_SKIP() << "root may write in any folder";
  fs::create_directory(dir / "locked");
  fs::permissions(dir / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  for (const std::string& target : {at("locked/out.png"), at("locked/new/out.png")}) {
    const ProgramRun run = render({"-o", target, "--quiet"});
    EXPECT_EQ(run.status, 4);
    EXPECT_EQ(run.errors, "orvane-render: " + target + ": cannot write in " + at("locked") +
                              " (Permission denied)\n");
  }
  EXPECT_EQ(filesIn(dir), std::vector<std::string>{"locked"});
  fs::permissions(dir / "locked", fs::perms::owner_all);
}

// The last slice of a batch may reach past the end of the walk, and a slice may start past it.
TEST_F(RenderProgram, FramesPastTheEndOfTheWalkAreNotRendered) {
  const ProgramRun last =
      render({"--walk", "4", "--frames", "2:9", "-o", at("p_%d.png"), "--size", "8x8"});
  EXPECT_EQ(last.status, 0) << last.errors;
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"p_2.png", "p_3.png"}));

  const ProgramRun past =
      render({"--walk", "4", "--frames", "4:9", "-o", at("none/p_%d.png"), "--size", "8x8"});
  EXPECT_EQ(past.status, 0);
  EXPECT_EQ(
      past.errors,
      "orvane-render: --frames 4:9 starts past the last of the 4 frames; nothing to render\n");
  EXPECT_EQ(filesIn(dir), (std::vector<std::string>{"p_2.png", "p_3.png"}));
}

// Values a damaged file may hold, alone or in products, never reach the scene file or
// OpenGL as infinite numbers.
TEST_F(RenderProgram, ExtremeValuesStillGiveAFiniteScene) {
  for (std::vector<std::string> arguments : rendertest::extremeValueArguments()) {
    const bool walk = arguments.size() > 4 && arguments[2] == "--walk";
    const std::string scene = at(walk ? "extreme_%d.ray" : "extreme.ray");
    arguments.insert(arguments.end(), {"-o", scene, "--quality", "poor", "--quiet"});
    const ProgramRun run = render(arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    const std::string text = readFile(walk ? at("extreme_39.ray") : scene);
    EXPECT_NE(text.find("transform("), std::string::npos) << arguments[1];
    EXPECT_EQ(text.find("invalid-number"), std::string::npos) << arguments[1];
  }
}

// A terminal gets a progress bar; a pipe or --quiet gets nothing.
TEST_F(RenderProgram, ProgressBarShowsOnATerminalOnly) {
  const auto run = [&](const std::string& extra) {
    // script(1) gives the program a terminal and copies what it shows to our pipe.
    const std::string command = "cd " ORVANE_TEXTURE_DIR " && script -qec '" ORVANE_RENDER_PROGRAM
                                " --walk 3 --quality poor -o " +
                                at("p_%d.png") + extra + "' /dev/null";
    bool succeeded = false;
    const std::string text = rendertest::commandOutput(command, &succeeded);
    EXPECT_TRUE(succeeded) << command;
    return text;
  };
  const std::string shown = run("");
  EXPECT_NE(shown.find("frame 3 of 3"), std::string::npos) << shown;
  EXPECT_NE(shown.find(" fps "), std::string::npos) << shown;
  EXPECT_NE(shown.find(" left"), std::string::npos) << shown;
  EXPECT_EQ(run(" --quiet").find("frame"), std::string::npos);
  EXPECT_EQ(render({"--walk", "3", "--quality", "poor", "-o", at("q_%d.png")}).errors, "");
}

TEST_F(RenderProgram, HelpListsTheExitStatusesAndTheControlList) {
  const auto output = [](const std::string& option) {
    const std::string command = std::string(ORVANE_RENDER_PROGRAM) + " " + option;
    bool succeeded = false;
    const std::string text = rendertest::commandOutput(command, &succeeded);
    EXPECT_TRUE(succeeded) << command;
    return text;
  };
  const std::string help = output("--help");
  for (const char* status : {"2 usage", "3 input", "4 output"}) {
    EXPECT_NE(help.find(status), std::string::npos) << status;
  }
  const std::string list = output("--list-controls");
  EXPECT_EQ(std::count(list.begin(), list.end(), '\n'), 29);  // a heading and 28 controls
}

}  // namespace
