/*
 * Points descriptor 2 at an in-memory file and puts the saved original back on destruction, which
 * also catches output written without stdio.
 */
#include "engine/audio/StderrCapture.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>

namespace tw {

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    capture_ = memfd_create("tw-stderr", MFD_CLOEXEC);
    if (capture_ < 0) return;  // nothing is captured: the console sees it all
    saved_ = dup(STDERR_FILENO);
    if (saved_ < 0 || dup2(capture_, STDERR_FILENO) < 0) {
        // Leaving both at -1 after a failure makes the destructor a no-op and Text empty.
        if (saved_ >= 0) close(saved_);
        close(capture_);
        saved_ = capture_ = -1;
    }
}

StderrCapture::~StderrCapture() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
    close(capture_);
}

std::string StderrCapture::Text() const {
    std::string text;
    if (capture_ < 0) return text;
    std::fflush(stderr);
    char buf[4096];
    for (off_t at = 0;;) {
        // The offset is shared with descriptor 2 through dup2; pread leaves it alone, so later
        // writes still append.
        const ssize_t n = pread(capture_, buf, sizeof buf, at);
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
        at += n;
    }
    return text;
}

}  // namespace tw
