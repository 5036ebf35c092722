// The game binary drawing: in a window under Xvfb (when Xvfb is installed) and
// headless with screenshots taken offscreen.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/render/PngImage.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

using RunResult = testsupport::Shell::Result;

RunResult RunBinary(const std::string& env, const std::string& args) {
    return testsupport::Shell::Run(env + " TW_CONTENT_DIR=" + TW_SOURCE_DIR + "/content " + TW_BINARY_PATH +
                                   " " + args);
}

bool OnPath(const char* program) {
    std::string cmd = std::string("command -v ") + program + " >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

// An X server of its own, stopped at the end. Xvfb picks a free display
// itself and reports it (-displayfd), so tests running side by side never
// share one.
class Xvfb {
public:
    Xvfb() {
        int fds[2];
        if (pipe(fds) != 0) return;
        const std::string fd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", nullptr};
        if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) pid_ = -1;
        close(fds[1]);
        // The display number arrives as a line once the server is ready.
        std::string number;
        char c;
        while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos) display_ = std::stoi(number);
        if (display_ < 0) Stop();
    }
    ~Xvfb() { Stop(); }
    [[nodiscard]] bool ok() const { return display_ >= 0; }
    [[nodiscard]] std::string env() const { return "DISPLAY=:" + std::to_string(display_); }

private:
    void Stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        pid_ = -1;
    }
    pid_t pid_ = -1;
    int display_ = -1;
};

// A screenshot of the gameplay scene once it has faded in: the right size, a
// blue sky at the top that differs from the ground at the bottom.
void ExpectGameplayPicture(const std::string& file, int width, int height) {
    tw::PngImage img;
    std::string error;
    ASSERT_TRUE(img.Read(file, error)) << error;
    EXPECT_EQ(img.width, width);
    EXPECT_EQ(img.height, height);
    auto mean = [&](int y0) {
        float r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = y0; y < y0 + 8; ++y)
            for (int x = 0; x < img.width; x += 4, ++n) {
                r += img.At(x, y)[0];
                g += img.At(x, y)[1];
                b += img.At(x, y)[2];
            }
        return std::array<float, 3>{r / n, g / n, b / n};
    };
    const auto top = mean(img.height - 8), bottom = mean(0);
    EXPECT_GT(top[2], top[0]) << "blue at the top";
    const float diff = std::abs(top[0] - bottom[0]) + std::abs(top[1] - bottom[1]) + std::abs(top[2] - bottom[2]);
    EXPECT_GT(diff, 40) << "the sky differs from the ground";
}

size_t CountLines(const std::string& output, const std::string& part) {
    size_t n = 0;
    for (size_t at = output.find(part); at != std::string::npos; at = output.find(part, at + 1)) ++n;
    return n;
}

// The window as a player opens it, with a console as quiet as the machine
// allows: on a machine without a sound card one line says the game runs
// silent, and nothing of the sound libraries' probing reaches the console.
TEST(WindowedGame, OpensAWindowUnderXvfbAndShowsTheLitScene) {
    if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed: the window test needs it";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb would not start on a free display";
    testsupport::TempDir dir;
    const std::string shot = dir / "window.png";
    // A runtime folder that belongs to someone else, as when root runs a
    // user's session: the sound server's client warns about it on stderr.
    std::string runtimeDir;
    if (geteuid() == 0) {
        std::filesystem::create_directories(dir / "runtime");
        if (chown((dir / "runtime").c_str(), 65534, 65534) == 0) runtimeDir = " XDG_RUNTIME_DIR=" + (dir / "runtime");
    }
    // The test area: the open sky over its floor, no cutscene.
    const std::string script = dir.Write("shot.tws", "scene TestArea\nframes 120\nscreenshot " + shot + "\n");
    RunResult r = RunBinary(x.env() + " SDL_VIDEODRIVER=x11" + runtimeDir,
                            "--scene GamePlay --fixed-dt 0.0166667 --data " + dir.Path() + " --script " + script);
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("Window open with"), std::string::npos) << r.output;
    ExpectGameplayPicture(shot, 1280, 720);

    EXPECT_EQ(r.output.find("ALSA lib"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("XDG_RUNTIME_DIR"), std::string::npos) << r.output;
    if (!std::filesystem::exists("/dev/snd")) {
        EXPECT_EQ(CountLines(r.output, "No sound card: the game runs silent"), 1u) << r.output;
    }
}

// Without a display, and without --headless, the game does not play unseen.
TEST(WindowedGame, WithoutADisplayItSaysHowToRunHeadlessAndFails) {
    testsupport::TempDir dir;
    RunResult r = RunBinary("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
                            "--scene GamePlay --fixed-dt 0.02 --frames 5 --data " + dir.Path());
    EXPECT_EQ(r.exitCode, 1) << r.output;
    EXPECT_NE(r.output.find("tamblewick: no window can open: there is no display"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("run with --headless"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("Window open"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("WakeUp Activity Start"), std::string::npos) << "nothing was played\n" << r.output;
}

// A player's click, through the X server: xdotool presses the mouse on the HUD's
// action button until the game, whose script waits for it, has seen the tap
// that finishes the first activity (the button then hides).
TEST(WindowedGame, AClickOnTheHudReachesTheGame) {
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "Xvfb and xdotool are needed for the click test";
    Xvfb x;
    if (!x.ok()) GTEST_SKIP() << "Xvfb would not start on a free display";
    testsupport::TempDir dir;
    const std::string script = dir.Write("click.tws",
                                         "scene TestArea\n"
                                         "until active /UI/HUD/ActionButton timeout 10\n"
                                         "until inactive /UI/HUD/ActionButton timeout 120\n"
                                         "expect inactive /UI/HUD/ActionButton\n");
    std::atomic<bool> done{false};
    RunResult r;
    std::thread game([&] {
        r = RunBinary(x.env() + " SDL_VIDEODRIVER=x11",
                      "--scene GamePlay --fixed-dt 0.0166667 --data " + dir.Path() + " --script " + script);
        done = true;
    });
    // The button's centre: (1720, 420) on the 1920 x 1080 reference canvas, scaled
    // to the 1280 x 720 window, is (1147, 280) from the bottom left, 440 from the top.
    const std::string find = x.env() + " timeout 30 xdotool search --sync --name Tamblewick";
    std::string window;
    if (FILE* p = popen(find.c_str(), "r")) {
        char line[64] = {};
        if (fgets(line, sizeof line, p)) window = std::string(line).substr(0, std::string(line).find('\n'));
        pclose(p);
    }
    const std::string click =
        x.env() + " xdotool mousemove --window " + window + " 1147 440 click 1 >/dev/null 2>&1";
    for (int i = 0; i < 240 && !done && !window.empty(); ++i) {
        (void)std::system(click.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    game.join();
    ASSERT_FALSE(window.empty()) << "the game's window never appeared\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("script: 1 passed, 0 failed"), std::string::npos) << r.output;
    EXPECT_EQ(r.output.find("ERROR"), std::string::npos) << r.output;
}

TEST(HeadlessGame, ScriptScreenshotsRenderOffscreenOrSayWhyNot) {
    testsupport::TempDir dir;
    const std::string script =
        dir.Write("shots.tws", "scene TestArea\nframes 120\nscreenshot first.png\n");
    RunResult r = RunBinary("", "--headless --scene GamePlay --fixed-dt 0.0166667 --data " + dir.Path() +
                                    " --screenshot-dir " + dir.Path() + " --script " + script);
    if (r.output.find("Rendering offscreen") == std::string::npos) {
        EXPECT_NE(r.output.find("Screenshots are not available here"), std::string::npos) << r.output;
        GTEST_SKIP() << "no offscreen OpenGL on this machine";
    }
    EXPECT_EQ(r.exitCode, 0) << r.output;
    ExpectGameplayPicture(dir / "first.png", 1920, 1080);

    // Without a screenshot to take, a headless run draws nothing.
    RunResult plain = RunBinary("", "--headless --scene GamePlay --fixed-dt 0.02 --frames 3 --data " + dir.Path());
    EXPECT_EQ(plain.exitCode, 0) << plain.output;
    EXPECT_EQ(plain.output.find("Rendering offscreen"), std::string::npos) << plain.output;
}

}  // namespace
