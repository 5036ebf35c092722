/*
 * Splits script text into lines and words, hands each line to ScriptVerbs::Run, and keeps the
 * tallies and the first failure. Verbs call back into the runner: Frames advances the game, Pass
 * and Fail count the checks. What a verb throws as a std::exception becomes an ERROR in RunLine,
 * so a bad line does not by itself end the script. The tallies and the quit flag carry over from
 * one RunText to the next, while the line number and the first failure start afresh.
 */
#include "app/ScriptRunner.h"

#include <fstream>
#include <ostream>
#include <sstream>

#include "app/ScriptVerbs.h"
#include "engine/scene/Engine.h"
#include "engine/services/Application.h"

using namespace tw;

namespace app {

ScriptRunner::ScriptRunner(tw::Engine& engine, Hooks hooks, std::ostream& out)
    : engine_(engine), hooks_(std::move(hooks)), out_(out) {
    // The sink holds this, so the destructor has to remove it before the runner is gone.
    sink_ = Log::AddSink([this](const LogEntry& e) { seen_.push_back(e); });
}

ScriptRunner::~ScriptRunner() { Log::RemoveSink(sink_); }

std::string ScriptRunner::Summary() const {
    return "script: " + std::to_string(passed_) + " passed, " + std::to_string(failed_) + " failed";
}

bool ScriptRunner::Tokenize(const std::string& line, std::vector<std::string>& words, std::string& error) {
    words.clear();
    std::string cur;
    bool inWord = false, quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            if (c == '\\' && i + 1 < line.size() && (line[i + 1] == '"' || line[i + 1] == '\\')) {
                cur += line[++i];
            } else if (c == '"') {
                quoted = false;
            } else {
                cur += c;
            }
            continue;
        }
        if (c == '#') break;
        if (c == ' ' || c == '\t' || c == '\r') {
            if (inWord) {
                words.push_back(cur);
                cur.clear();
                inWord = false;
            }
            continue;
        }
        if (c == '"') {
            // The quote itself starts a word, so "" gives an empty word, and a"b c"d gives the
            // single word ab cd.
            quoted = true;
            inWord = true;
            continue;
        }
        cur += c;
        inWord = true;
    }
    if (quoted) {
        error = "a quote is not closed";
        return false;
    }
    if (inWord) words.push_back(cur);
    return true;
}

bool ScriptRunner::RunFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    RunText(ss.str());
    return true;
}

void ScriptRunner::RunText(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    line_ = 0;
    failure_.reset();
    while (!quit_ && !(stopOnFailure_ && failure_) && std::getline(in, line)) {
        ++line_;
        RunLine(line);
    }
}

void ScriptRunner::Error(const std::string& message) {
    // Counted in failed_ as well, so the summary's failed figure includes commands that could not
    // be carried out.
    ++errors_;
    ++failed_;
    if (!failure_) failure_ = Failure{line_, message};
    out_ << "ERROR line " << line_ << ": " << message << std::endl;
}

void ScriptRunner::Frames(long long n) {
    for (long long i = 0; i < n && !quit_; ++i) {
        hooks_.stepFrame();
        // A quit ends this loop and, through quit_, the script after the current command.
        if (engine_.Get<Application>().QuitRequested()) quit_ = true;
    }
}

void ScriptRunner::Fail(const std::string& what) {
    ++failed_;
    if (!failure_) failure_ = Failure{line_, what};
    out_ << "FAIL line " << line_ << ": " << what << std::endl;
}

void ScriptRunner::RunLine(const std::string& line) {
    std::vector<std::string> w;
    std::string error;
    if (!Tokenize(line, w, error)) {
        Error(error);
        return;
    }
    if (w.empty()) return;
    try {
        ScriptVerbs::Run(*this, w);
    } catch (const std::exception& e) {
        Error(e.what());
    }
}

}  // namespace app
