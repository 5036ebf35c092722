/*
 * Turns each message into one LogEntry and hands it to the registered sinks in turn, before the
 * logging call returns. Info, Warning and Error go through Write, which reads the one list that
 * AddSink and RemoveSink change. LogCapture is itself such a sink, registered for exactly its own
 * lifetime.
 */
#include "engine/base/Log.h"

#include <algorithm>

#include "engine/base/Object.h"

namespace tw {
namespace {

struct SinkEntry {
    int handle;
    Log::Sink sink;
};

struct SinkList {
    std::vector<SinkEntry> sinks;
    int nextHandle = 1;
};

// Built on first use, so sinks can be added even while other statics are being initialised.
SinkList& Sinks() {
    static SinkList list;
    return list;
}

}  // namespace

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    LogEntry entry{level, std::string(text), context ? context->DebugName() : std::string()};
    // A sink may add or remove sinks; deliver to the ones present now.
    std::vector<SinkEntry> snapshot = Sinks().sinks;
    // These are copies: a sink removed by an earlier one during this loop still gets the entry,
    // and one added meanwhile first sees the next line.
    for (const SinkEntry& s : snapshot) s.sink(entry);
}

int Log::AddSink(Sink sink) {
    SinkList& list = Sinks();
    // Handles count up from 1 and are not handed out again on removal, so removing one twice does
    // nothing the second time.
    int handle = list.nextHandle++;
    list.sinks.push_back({handle, std::move(sink)});
    return handle;
}

void Log::RemoveSink(int handle) {
    auto& sinks = Sinks().sinks;
    sinks.erase(std::remove_if(sinks.begin(), sinks.end(), [&](const SinkEntry& s) { return s.handle == handle; }),
                sinks.end());
}

const char* Log::LevelWord(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "log";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "log";
}

LogCapture::LogCapture() {
    // The sink holds this, so the capture must stay at one address and unregister before entries_
    // is destroyed.
    handle_ = Log::AddSink([this](const LogEntry& e) { entries_.push_back(e); });
}

LogCapture::~LogCapture() { Log::RemoveSink(handle_); }

bool LogCapture::Has(std::string_view text) const { return Count(text) > 0; }

bool LogCapture::Has(LogLevel level, std::string_view text) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.level == level && e.text == text; });
}

size_t LogCapture::Count(std::string_view text) const {
    return static_cast<size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.text == text; }));
}

std::vector<std::string> LogCapture::Texts() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const LogEntry& e : entries_) out.push_back(e.text);
    return out;
}

}  // namespace tw
