// The examples of docs/ played through the real binary: what the pages show is
// what the game does.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Strings.h"
#include "engine/services/Settings.h"
#include "tests/support/Shell.h"
#include "tests/support/TempDir.h"

namespace {

// The body of every fenced code block of a Markdown file.
std::vector<std::string> CodeBlocks(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> blocks;
    std::string line, body;
    bool inBlock = false;
    while (std::getline(in, line)) {
        if (tw::str::StartsWith(line, "```")) {
            if (inBlock) blocks.push_back(body);
            body.clear();
            inBlock = !inBlock;
        } else if (inBlock) {
            body += line + "\n";
        }
    }
    return blocks;
}

std::string FirstLine(const std::string& text) {
    return text.substr(0, text.find('\n'));
}

// docs/content.md's examples, written out as the files they name: the content
// folder they make passes the game's check, and each `$ tamblewick ...` block
// prints what the page shows.
TEST(DocsExamples, ContentPageExamplesMakeValidContentAndTheCheckPrintsWhatThePageShows) {
    const std::string page = std::string(TW_SOURCE_DIR) + "/docs/content.md";
    testsupport::TempDir dir;
    std::vector<std::string> files, commands;
    for (const std::string& block : CodeBlocks(page)) {
        const std::string first = FirstLine(block);
        // "// content/scenes/Kitchen.scene.json" names the file the block is.
        if (tw::str::StartsWith(first, "// ") && first.find(' ', 3) == std::string::npos &&
            tw::str::EndsWith(first, ".json")) {
            files.push_back(first.substr(3));
            dir.Write(files.back(), block);
        } else if (tw::str::StartsWith(first, "$ tamblewick")) {
            commands.push_back(block);
        }
    }
    for (const char* kind :
         {".scene.json", ".prefab.json", ".asset.json", "SceneList.json", "layers.json", "settings.json"}) {
        bool shown = false;
        for (const std::string& f : files) shown = shown || tw::str::EndsWith(f, kind);
        EXPECT_TRUE(shown) << "docs/content.md shows no " << kind << " file";
    }
    ASSERT_FALSE(commands.empty()) << "docs/content.md shows no `$ tamblewick --check` run";

    for (const std::string& block : commands) {
        const std::string command = FirstLine(block).substr(2);
        const std::string expected = block.substr(block.find('\n') + 1);
        SCOPED_TRACE(command);
        testsupport::Shell::Result r =
            testsupport::Shell::Run("cd " + dir.Path() + " && TW_CONTENT_DIR=" + dir.Path() + "/content " +
                                    TW_BINARY_PATH + command.substr(std::string("tamblewick").size()));
        EXPECT_EQ(r.output, expected);
        const bool valid = expected.find("check: content is valid") != std::string::npos;
        EXPECT_EQ(r.exitCode, valid ? 0 : 1);
    }

    // Settings are not part of the check; the game reads them when it starts.
    EXPECT_TRUE(tw::Settings::Load(dir / "content/settings.json"));
    tw::Settings::Clear();
}

// docs/automation.md's example script prints the lines the page shows after it
// (the game's own log lines aside) and passes.
TEST(DocsExamples, AutomationPageExampleScriptPrintsWhatThePageShows) {
    std::vector<std::string> blocks = CodeBlocks(std::string(TW_SOURCE_DIR) + "/docs/automation.md");
    ASSERT_GE(blocks.size(), 2u);
    // The example is the last script on the page, its output the block after it.
    const std::string& script = blocks[blocks.size() - 2];
    const std::string& expected = blocks.back();
    ASSERT_TRUE(tw::str::StartsWith(script, "# ")) << script;
    testsupport::TempDir dir;
    testsupport::Shell::Result r =
        testsupport::Shell::Run(std::string("TW_CONTENT_DIR=") + TW_SOURCE_DIR + "/content " +
                                TW_BINARY_PATH + " --headless --fixed-dt 0.0166667 --data " + (dir / "data") +
                                " --script " + dir.Write("example.tws", script));
    std::istringstream lines(r.output);
    std::string line, printed;
    while (std::getline(lines, line)) {
        bool logLine = false;
        for (const char* level : {"[log] ", "[warning] ", "[error] "})
            logLine = logLine || tw::str::StartsWith(line, level);
        if (!logLine) printed += line + "\n";
    }
    EXPECT_EQ(printed, expected) << r.output;
    EXPECT_EQ(r.exitCode, 0);
}

}  // namespace
