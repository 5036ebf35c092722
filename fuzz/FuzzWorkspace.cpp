#include "fuzz/FuzzWorkspace.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "engine/serial/Content.h"

namespace fs = std::filesystem;

namespace fuzz {

FuzzWorkspace& FuzzWorkspace::Get() {
    static FuzzWorkspace workspace;
    return workspace;
}

FuzzWorkspace::FuzzWorkspace() {
    // In memory where the machine has it: every input is written to a file,
    // and the store syncs its file several times per input.
    std::error_code ec;
    const fs::path parent = fs::is_directory("/dev/shm", ec) && access("/dev/shm", W_OK) == 0
                                ? fs::path("/dev/shm")
                                : fs::temp_directory_path();
    // A run that crashed left its folder behind (it ends without cleaning
    // up); the folder names its process, so a later run can tell.
    const std::string prefix = "tw-fuzz-";
    for (const auto& entry : fs::directory_iterator(parent, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
        if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), ec);
    }
    std::string pattern = (parent / (prefix + std::to_string(getpid()) + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) {
        std::perror("fuzz: cannot make a temporary folder");
        std::abort();
    }
    base_ = pattern;
    contentRoot_ = base_ + "/content";
    scratch_ = base_ + "/scratch";
    fs::create_directories(contentRoot_ + "/fuzz");
    fs::create_directories(scratch_);
    const fs::path project = fs::path(TW_SOURCE_DIR) / "content";
    for (const auto& entry : fs::directory_iterator(project))
        fs::create_symlink(entry.path(), fs::path(contentRoot_) / entry.path().filename());
    tw::Content::Init(contentRoot_);
}

FuzzWorkspace::~FuzzWorkspace() {
    std::error_code ec;
    fs::remove_all(base_, ec);  // removes the links, never what they point at
}

const std::string& FuzzWorkspace::Write(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || (size > 0 && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0) {
        std::perror(("fuzz: cannot write " + path).c_str());
        std::abort();
    }
    return path;
}

}  // namespace fuzz
