// Bad input through the real binary: each case is one clear line and a
// non-zero exit, never a crash, a hang or a damaged store.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "tests/support/TempDir.h"

namespace {
namespace fs = std::filesystem;

// Each case goes through RunBinary, which quotes the arguments into one shell command, reads
// stdout and stderr together and returns the exit code. The single test first writes its faulty
// files and folders into a temporary folder, then walks a table of cases that each pair arguments
// with an exit code and a piece of one output line. The data folder is wiped before each run, so
// no case inherits a store from the one before. After a run, a store found there must open and
// must not have been set aside as corrupt. The read-only and store-is-folder fixtures are checked
// for emptiness only once the whole table has run.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The exit code stays -1 when the pipe cannot be opened or the shell ends by a signal, which no
// case expects, so both show up as failures.
struct RunResult {
    int exitCode = -1;
    std::string output;
};

// Runs the binary with `args` (content from `contentDir`), stopped after a
// minute: a hang shows as exit 124.
RunResult RunBinary(const std::vector<std::string>& args, const std::string& contentDir, bool unprivileged) {
    std::string cmd = "TW_CONTENT_DIR=" + Quote(contentDir) + " timeout 60 ";
    // setpriv sits inside timeout, so the limit covers it and the binary it starts. Changing the
    // user needs root, which is why the test asks for this only when it runs as root itself.
    if (unprivileged) cmd += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    cmd += Quote(TW_BINARY_PATH);
    for (const std::string& a : args) cmd += " " + Quote(a);
    // popen hands back stdout only. Without this redirect, messages written to stderr would never
    // reach the output that the cases search.
    cmd += " 2>&1";
    RunResult r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    std::array<char, 4096> buf{};
    size_t n;
    while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.output.append(buf.data(), n);
    // pclose waits for the command and returns a wait status, not an exit code, so the code has to
    // be unpacked from it. The pipe is read to its end first, so a long output cannot leave the
    // child blocked on a full pipe.
    int status = pclose(p);
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// Matching line by line is what holds a message to one line: a text that the binary breaks over
// two lines is not found, though all its words are there.
bool AnyLineContains(const std::string& output, const std::string& part) {
    std::istringstream in(output);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) return true;
    return false;
}

TEST(BadInput, EachIsOneClearLineAndANonZeroExit) {
    testsupport::TempDir tmp;
    const std::string content = std::string(TW_SOURCE_DIR) + "/content";
    // A content folder of its own for the prefab that contains itself.
    tmp.Write("content/scenes/SceneList.json", R"({ "scenes": [] })");
    // Both children include the prefab again, and the case expects the fault at children[0]. The
    // file lies under the temporary content folder, so its case must also pass that folder as its
    // content.
    const std::string selfPrefab = tmp.Write("content/prefabs/Self.prefab.json",
        R"({ "format": 1, "object": { "name": "Self", "children": [ { "prefab": "Self" }, { "prefab": "Self" } ] } })");

    // The bare x is the 31st character of the line, which is the column the expected message
    // gives.
    const std::string malformed = tmp.Write("Malformed.scene.json", "{ \"format\": 1, \"objects\": [ { x } ] }");
    const std::string large = tmp.Write("Large.scene.json", "");
    // 64 << 20 is 67108864 bytes, so the file is exactly one byte over the limit of 64 MiB.
    fs::resize_file(large, (std::uintmax_t(64) << 20) + 1);  // sparse: nothing is written
    std::string deepText;
    for (int i = 0; i < 100000; ++i) deepText += "[";
    const std::string deep = tmp.Write("Deep.scene.json", deepText);
    const std::string unknownVerb = tmp.Write("unknown.tws", "frobnicate 3\n");
    // The line has 6 + 100000 = 100006 characters, above the limit of 65536 that the message
    // names.
    const std::string longLine = tmp.Write("long.tws", "print " + std::string(100000, 'x') + "\n");
    // The value of "banner" is absent, so the parser stops at the closing brace in column 22.
    const std::string badSettings = tmp.Write("bad-settings.json", "{ \"ads\": { \"banner\": } }");
    const std::string plainFile = tmp.Write("plain-file", "x");
    // A folder takes the name that the store file would have, so the data folder itself is fine
    // and only the store cannot be opened.
    fs::create_directories(tmp / "store-is-folder/store.db");
    fs::create_directories(tmp / "read-only");
    fs::permissions(tmp / "read-only", fs::perms(0555));
    const bool root = geteuid() == 0;  // root writes anywhere: the read-only case runs as another user

    // In this table, code 1 goes with content faults, a script that fails and an unknown scene,
    // and code 2 with an option whose value cannot be used. The last two fields have defaults, so
    // most rows leave them out.
    struct Case {
        const char* what;
        std::vector<std::string> args;
        int exitCode;
        std::string line;  // part of one line of the output
        bool unprivileged = false;
        std::string content = {};  // empty: the shipped content
    };
    const std::string data = tmp / "data";
    const std::vector<std::string> play = {"--headless", "--fixed-dt", "0.02", "--frames", "2", "--data", data};
    // Works on a copy of the common arguments, so each case adds its own options without changing
    // those of the others.
    auto playing = [&](std::vector<std::string> more) {
        std::vector<std::string> args = play;
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    const Case cases[] = {
        {"--check, malformed JSON", {"--check", malformed}, 1,
         malformed + ": (top): not valid JSON at line 1, column 31: syntax error while parsing object key"},
        {"--check, a very large file", {"--check", large}, 1,
         large + ": (top): the file is larger than 64 MiB, the most a content file may be"},
        {"--check, JSON nested very deep", {"--check", deep}, 1,
         deep + ": (top): lists and objects nest deeper than 1024 levels at line 1, column 1025"},
        {"--check, a prefab that includes itself", {"--check", selfPrefab}, 1,
         "object.children[0].prefab: prefab \"Self\" contains itself (Self -> Self)", false, tmp / "content"},
        {"--check, a name too long for the file system", {"--check", std::string(300, 'n') + ".scene.json"}, 1,
         "File name too long"},
        {"--script, an unknown verb", playing({"--script", unknownVerb}), 1, "ERROR line 1: unknown verb \"frobnicate\""},
        {"--script, a missing file", playing({"--script", tmp / "none.tws"}), 2,
         "tamblewick: --script " + (tmp / "none.tws") + ": there is no such file"},
        {"--script, a very long line", playing({"--script", longLine}), 2,
         "tamblewick: --script " + longLine + ": line 1 is longer than 65536 characters"},
        {"--data, a read-only folder", {"--headless", "--frames", "1", "--data", tmp / "read-only"}, 2,
         "tamblewick: --data " + (tmp / "read-only") + ": the folder cannot be written", root},
        {"--data, a file", {"--headless", "--frames", "1", "--data", plainFile}, 2,
         "tamblewick: --data " + plainFile + ": not a folder"},
        {"--data, the store file a folder", {"--headless", "--frames", "1", "--data", tmp / "store-is-folder"}, 2,
         "store.db is a folder, not a store file"},
        {"--settings, malformed", playing({"--settings", badSettings}), 2,
         "tamblewick: --settings " + badSettings + ": parse error at line 1, column 22"},
        {"--settings, a folder", playing({"--settings", tmp.Path()}), 2,
         "tamblewick: --settings " + tmp.Path() + ": is a folder, not a settings file"},
        {"--scene, not a scene", playing({"--scene", "Nowhere"}), 1, "tamblewick: scene \"Nowhere\" is not in the scene list"},
        {"--scene, no name", playing({"--scene", ""}), 2, "tamblewick: --scene needs a value"},
        {"--frames, negative", {"--headless", "--frames", "-5"}, 2, "--frames needs a whole number from 0 to 10^15, not \"-5\""},
        {"--frames, not a number", {"--headless", "--frames", "many"}, 2, "--frames needs a whole number"},
        {"--frames, too many", {"--headless", "--frames", "1e300"}, 2, "--frames needs a whole number"},
        {"--fixed-dt, negative", {"--headless", "--fixed-dt", "-0.02"}, 2,
         "--fixed-dt needs a number of seconds above 0 and at most 1, not \"-0.02\""},
        {"--fixed-dt, not a number", {"--headless", "--fixed-dt", "soon"}, 2, "--fixed-dt needs a number of seconds"},
        {"--size, not a size", {"--headless", "--size", "big"}, 2, "--size is WIDTHxHEIGHT in pixels, each from 64 to 8192, not \"big\""},
        {"--size, too small", {"--headless", "--size", "10x10"}, 2, "--size is WIDTHxHEIGHT in pixels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A store left by an earlier case would otherwise be opened by this run, and the store
        // check below could blame the wrong case.
        fs::remove_all(data);
        const RunResult r = RunBinary(c.args, c.content.empty() ? content : c.content, c.unprivileged);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.output.substr(0, 2000);
        EXPECT_TRUE(AnyLineContains(r.output, c.line)) << "wanted a line with: " << c.line << "\n"
                                                      << r.output.substr(0, 2000);
        // The exit code alone does not rule out a crash, since a sanitizer's abort can also end
        // with a small non-zero code. These are the words such endings usually print.
        for (const char* crash : {"terminate called", "Sanitizer", "Segmentation", "Aborted", "core dumped"})
            EXPECT_FALSE(AnyLineContains(r.output, crash)) << r.output.substr(0, 2000);
        // Whatever store the run left opens whole.
        if (fs::exists(fs::path(data) / "store.db")) {
            // Opening takes the folder, not the file. The search for set-aside files comes after
            // it, so it catches one made by the run as well as one made by this very opening.
            tw::Store store;
            EXPECT_TRUE(store.Open(data)) << store.LastError();
            std::error_code ec;
            for (const auto& e : fs::directory_iterator(data, ec))
                EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos);
        }
    }
    // The faulty folders are as they were: nothing was created in them.
    EXPECT_TRUE(fs::is_empty(tmp / "read-only"));
    EXPECT_TRUE(fs::is_empty(tmp / "store-is-folder/store.db"));
    // Gives the folder its write permission back only after the last run, because the read-only
    // case depends on the mode set above.
    fs::permissions(tmp / "read-only", fs::perms::all);
}

}  // namespace
