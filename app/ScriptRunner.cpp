#include "app/ScriptRunner.h"

#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/base/Strings.h"
#include "engine/events/EventList.h"
#include "engine/input/Input.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQueries.h"

using namespace tw;

namespace app {
namespace {

// Thrown by a command that cannot be carried out; becomes "ERROR line N: ...".
struct CommandError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// References in script values resolve against the running game.
class ScriptContext : public ReadContext {
public:
    explicit ScriptContext(SceneObject* owner) : owner_(owner) {}
    SceneObject* ResolveObject(std::string_view path) override {
        if (str::StartsWith(path, "/")) return Engine::Current().Find(path);
        return ResolveRelative(owner_, path);
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view name, std::string& error) override {
        return AssetDatabase::Load(name, error);
    }

private:
    SceneObject* owner_;
};

// A script value: JSON when it parses as JSON, else the word itself as a string.
Json ParseValue(const std::string& word) {
    try {
        return Json::parse(word);
    } catch (const Json::parse_error&) {
        return Json(word);
    }
}

SceneObject& FindObject(const std::string& path) {
    SceneObject* o = Engine::Current().Find(path);
    if (!o) throw CommandError("no object at " + path);
    return *o;
}

SceneObject* TryFind(const std::string& path) { return Engine::Current().Find(path); }

// The component of registered type `typeName` (or a type derived from it) on `o`.
Object* FindTyped(SceneObject& o, const std::string& typeName, const TypeInfo*& typeOut) {
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw CommandError("unknown type \"" + typeName + "\"");
    typeOut = type;
    if (type->kind == TypeKind::SceneObject) return &o;
    if (typeName == "Transform") return &o.GetTransform();
    for (const auto& c : o.Components()) {
        const TypeInfo* ct = TypeRegistry::TypeOfObject(*c);
        if (ct && ct->IsA(*type)) return c.get();
    }
    return nullptr;
}

struct FieldRef {
    Object* self;
    const FieldInfo* field;
};

FieldRef FindField(const std::string& path, const std::string& compField) {
    size_t dot = compField.find('.');
    if (dot == std::string::npos) throw CommandError("expected Component.Field, got \"" + compField + "\"");
    SceneObject& o = FindObject(path);
    const TypeInfo* type = nullptr;
    std::string typeName = compField.substr(0, dot), fieldName = compField.substr(dot + 1);
    Object* self = FindTyped(o, typeName, type);
    if (!self) throw CommandError(path + " has no " + typeName + " component");
    const FieldInfo* f = type->FindField(fieldName);
    if (!f) throw CommandError("unknown field \"" + fieldName + "\" of " + typeName);
    return {self, f};
}

Json ReadField(const FieldRef& r) { return r.field->write(FieldSelf(*r.field, *r.self)); }

bool JsonEquals(const Json& got, const Json& want) {
    if (got.is_number() && want.is_number()) {
        double a = got.get<double>(), b = want.get<double>();
        return std::abs(a - b) <= 1e-4 * std::max({1.0, std::abs(a), std::abs(b)});
    }
    if (got.is_array() && want.is_array()) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (!JsonEquals(got[i], want[i])) return false;
        return true;
    }
    if (got.is_string() && want.is_string()) {
        // "/A/B" matches a component reference "/A/B:Type".
        const std::string& g = got.get_ref<const std::string&>();
        const std::string& w = want.get_ref<const std::string&>();
        return g == w || (str::StartsWith(g, w + ":"));
    }
    return got == want;
}

// Text of a Text or InputField on the object.
std::string ObjectText(SceneObject& o) {
    for (const char* typeName : {"Text", "InputField"}) {
        const TypeInfo* type = nullptr;
        if (!TypeRegistry::Find(typeName)) continue;
        Object* self = FindTyped(o, typeName, type);
        if (!self) continue;
        const FieldInfo* f = type->FindField("text");
        if (!f) continue;
        Json j = f->write(FieldSelf(*f, *self));
        if (j.is_string()) return j.get<std::string>();
    }
    throw CommandError(o.Path() + " has no Text or InputField");
}

std::string Show(const Json& j) { return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump(); }

bool CompareInt(int a, const std::string& op, int b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    throw CommandError("unknown comparison \"" + op + "\" (==, !=, <, <=, >, >=)");
}

const std::string& Arg(const std::vector<std::string>& w, size_t i, const char* what) {
    if (i >= w.size()) throw CommandError(std::string("missing ") + what);
    return w[i];
}

int ArgInt(const std::vector<std::string>& w, size_t i, const char* what) {
    auto v = str::ParseInt(Arg(w, i, what));
    if (!v) throw CommandError(std::string(what) + " must be a 32-bit integer, got \"" + w[i] + "\"");
    return *v;
}

double ArgNumber(const std::vector<std::string>& w, size_t i, const char* what) {
    auto v = str::ParseDouble(Arg(w, i, what));
    if (!v || !std::isfinite(*v)) throw CommandError(std::string(what) + " must be a number, got \"" + w[i] + "\"");
    return *v;
}

void ExpectCount(const std::vector<std::string>& w, size_t n) {
    if (w.size() != n) throw CommandError("\"" + w[0] + "\" takes " + std::to_string(n - 1) + " word(s)");
}

int MouseButtonIndex(const std::string& name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    throw CommandError("mouse buttons are left, middle and right");
}

}  // namespace

ScriptRunner::ScriptRunner(Hooks hooks, std::ostream& out) : hooks_(std::move(hooks)), out_(out) {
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
    while (!quit_ && std::getline(in, line)) {
        ++line_;
        RunLine(line);
    }
}

void ScriptRunner::Error(const std::string& message) {
    ++errors_;
    ++failed_;
    out_ << "ERROR line " << line_ << ": " << message << std::endl;
}

void ScriptRunner::Frames(long long n) {
    for (long long i = 0; i < n && !quit_; ++i) {
        hooks_.stepFrame();
        if (Application::QuitRequested()) quit_ = true;
    }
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
        Command(w);
    } catch (const CommandError& e) {
        Error(e.what());
    } catch (const std::exception& e) {
        Error(e.what());
    }
}

void ScriptRunner::Command(const std::vector<std::string>& w) {
    const std::string& verb = w[0];
    if (verb == "scene") {
        ExpectCount(w, 2);
        auto op = SceneManager::LoadSceneAsync(w[1]);
        long long guard = 0;
        while (!op->isDone() && !quit_ && guard++ < 10000) Frames(1);
        if (!op->succeeded()) throw CommandError("scene " + w[1] + " could not be loaded: " + op->error());
        Frames(1);  // its Starts run at the beginning of the next frame
    } else if (verb == "frames") {
        ExpectCount(w, 2);
        int n = ArgInt(w, 1, "a frame count");
        if (n < 0) throw CommandError("a frame count is not negative");
        Frames(n);
    } else if (verb == "wait") {
        ExpectCount(w, 2);
        double s = ArgNumber(w, 1, "seconds");
        double end = Time::time() + s;
        long long frames = 0;
        while (Time::time() + 1e-7 < end && !quit_) {
            if (Time::timeScale() <= 0 && ++frames > 100000)
                throw CommandError("game time is frozen (time scale 0): the wait cannot end");
            Frames(1);
        }
    } else if (verb == "until") {
        std::vector<std::string> check(w.begin(), w.end());
        double timeout = 30;
        if (check.size() >= 4 && check[check.size() - 2] == "timeout") {
            timeout = ArgNumber(check, check.size() - 1, "a timeout");
            check.resize(check.size() - 2);
        }
        std::string got;
        double end = Time::time() + timeout;
        long long frames = 0;
        while (!quit_) {
            if (Check(check, 1, got)) {
                return;
            }
            if (Time::time() + 1e-7 >= end || ++frames > 1000000) break;
            Frames(1);
        }
        ++failed_;
        out_ << "FAIL line " << line_ << ": until " << str::Join({check.begin() + 1, check.end()}, " ")
             << " (timed out; got " << got << ")" << std::endl;
    } else if (verb == "expect") {
        std::string got;
        if (Check(w, 1, got)) {
            ++passed_;
        } else {
            ++failed_;
            out_ << "FAIL line " << line_ << ": " << str::Join({w.begin() + 1, w.end()}, " ") << " (got " << got << ")"
                 << std::endl;
        }
    } else if (verb == "call") {
        if (w.size() != 3 && w.size() != 4) throw CommandError("call PATH Component.Operation [ARG]");
        Json entry = {{"target", w[1]}, {"call", w[2]}};
        if (w.size() == 4) entry["arg"] = ParseValue(w[3]);
        ScriptContext ctx(TryFind(w[1]));
        EventCall call;
        if (!detail::ReadEventCall(call, entry, ctx)) {
            std::vector<std::string> reasons;
            for (const LoadFault& f : ctx.Faults()) reasons.push_back(f.reason);
            throw CommandError(str::Join(reasons, "; "));
        }
        EventList::Call(call);
    } else if (verb == "set") {
        ExpectCount(w, 4);
        FieldRef r = FindField(w[1], w[2]);
        ScriptContext ctx(TryFind(w[1]));
        if (!r.field->read(FieldSelf(*r.field, *r.self), ParseValue(w[3]), ctx)) {
            throw CommandError(ctx.Faults().empty() ? "the value does not fit" : ctx.Faults().front().reason);
        }
    } else if (verb == "click") {
        ExpectCount(w, 2);
        SceneObject& o = FindObject(w[1]);
        auto centre = ui::ScreenCentre(o);
        if (!centre) throw CommandError(w[1] + " is not a UI element (it has no rect on a canvas)");
        InputFeed::MouseMove(*centre);
        Frames(1);
        InputFeed::MouseButton(0, true);
        Frames(1);
        InputFeed::MouseButton(0, false);
        Frames(1);
    } else if (verb == "drag") {
        ExpectCount(w, 3);
        auto from = ui::ScreenCentre(FindObject(w[1]));
        if (!from) throw CommandError(w[1] + " is not a UI element (it has no rect on a canvas)");
        auto to = ui::ScreenCentre(FindObject(w[2]));
        if (!to) throw CommandError(w[2] + " is not a UI element (it has no rect on a canvas)");
        // A press, a move in even steps over several frames (so that the drag
        // starts and every step is seen), and a release over the target.
        constexpr int kSteps = 10;
        InputFeed::MouseMove(*from);
        Frames(1);
        InputFeed::MouseButton(0, true);
        Frames(1);
        for (int i = 1; i <= kSteps; ++i) {
            InputFeed::MouseMove(*from + (*to - *from) * (static_cast<float>(i) / kSteps));
            Frames(1);
        }
        InputFeed::MouseButton(0, false);
        Frames(1);
    } else if (verb == "type") {
        ExpectCount(w, 3);
        SceneObject& o = FindObject(w[1]);
        InputField* field = o.GetComponent<InputField>();
        if (!field) throw CommandError(w[1] + " has no InputField");
        auto centre = ui::ScreenCentre(o);
        if (!centre) throw CommandError(w[1] + " is not a UI element (it has no rect on a canvas)");
        // Focus it as a player does, by clicking it: a field a player could not
        // reach is not typed into.
        const Ref<InputField> ref(field);
        InputFeed::MouseMove(*centre);
        Frames(1);
        InputFeed::MouseButton(0, true);
        Frames(1);
        InputFeed::MouseButton(0, false);
        Frames(1);
        if (!ref.Get() || !ref.Get()->isFocused()) throw CommandError(w[1] + " could not be focused by a click");
        InputFeed::TextInput(w[2]);
        Frames(1);
        InputFeed::KeyDown("Return");
        Frames(1);
        InputFeed::KeyUp("Return");
        Frames(1);
    } else if (verb == "screenshot" || verb == "walkto") {
        if (verb == "screenshot" && hooks_.screenshot) {
            ExpectCount(w, 2);
            std::string error;
            if (!hooks_.screenshot(w[1], error)) throw CommandError(error);
            return;
        }
        if (verb == "walkto" && hooks_.walkTo) {
            // walkto PATH [timeout SECONDS]
            if (w.size() != 2 && !(w.size() == 4 && w[2] == "timeout"))
                throw CommandError("walkto PATH [timeout SECONDS]");
            double timeout = w.size() == 4 ? ArgNumber(w, 3, "a timeout") : 30.0;
            std::string error;
            if (!hooks_.walkTo(w[1], timeout, error)) throw CommandError(error);
            if (Application::QuitRequested()) quit_ = true;
            return;
        }
        throw CommandError("\"" + verb + "\" is not available yet in this build");
    } else if (verb == "key") {
        ExpectCount(w, 3);
        const std::string& name = w[2];
        if (!InputFeed::IsKnownKey(name)) throw CommandError("unknown key \"" + name + "\"");
        if (w[1] == "down") {
            InputFeed::KeyDown(name);
        } else if (w[1] == "up") {
            InputFeed::KeyUp(name);
        } else if (w[1] == "tap") {
            InputFeed::KeyDown(name);
            Frames(1);
            InputFeed::KeyUp(name);
            Frames(1);
        } else {
            throw CommandError("key down, key up or key tap");
        }
    } else if (verb == "mouse") {
        if (w.size() == 4 && w[1] == "move") {
            InputFeed::MouseMove({static_cast<float>(ArgNumber(w, 2, "X")), static_cast<float>(ArgNumber(w, 3, "Y"))});
        } else if (w.size() == 3 && (w[1] == "down" || w[1] == "up")) {
            InputFeed::MouseButton(MouseButtonIndex(w[2]), w[1] == "down");
        } else {
            throw CommandError("mouse move X Y, or mouse down/up left/middle/right");
        }
    } else if (verb == "touch") {
        ExpectCount(w, 5);
        int id = ArgInt(w, 2, "a finger id");
        Vector2 p{static_cast<float>(ArgNumber(w, 3, "X")), static_cast<float>(ArgNumber(w, 4, "Y"))};
        if (w[1] == "begin") InputFeed::TouchBegin(id, p);
        else if (w[1] == "move") InputFeed::TouchMove(id, p);
        else if (w[1] == "end") InputFeed::TouchEnd(id, p);
        else throw CommandError("touch begin/move/end ID X Y");
    } else if (verb == "axis") {
        ExpectCount(w, 3);
        InputFeed::SetAxis(w[1], static_cast<float>(ArgNumber(w, 2, "a value")));
    } else if (verb == "button") {
        ExpectCount(w, 3);
        if (w[1] != "down" && w[1] != "up") throw CommandError("button down/up NAME");
        InputFeed::SetButton(w[2], w[1] == "down");
    } else if (verb == "store") {
        Store& store = Store::Current();
        if (w.size() == 4 && w[1] == "set") {
            store.SetInt(w[2], ArgInt(w, 3, "a value"));
        } else if (w.size() == 3 && w[1] == "delete") {
            store.DeleteKey(w[2]);
        } else if (w.size() == 2 && w[1] == "clear") {
            store.DeleteAll();
        } else {
            throw CommandError("store set KEY INT, store delete KEY or store clear");
        }
    } else if (verb == "platform") {
        ExpectCount(w, 2);
        auto p = Application::ParsePlatform(w[1]);
        if (!p) throw CommandError("platforms are desktop, android and iphone");
        Application::SetPlatform(*p);
    } else if (verb == "network") {
        ExpectCount(w, 2);
        if (w[1] == "on") {
            Application::SetReachabilityOverride(NetworkReachability::ReachableViaLocalAreaNetwork);
        } else if (w[1] == "off") {
            Application::SetReachabilityOverride(NetworkReachability::NotReachable);
        } else {
            throw CommandError("network on or network off");
        }
    } else if (verb == "pause" || verb == "resume") {
        ExpectCount(w, 1);
        Application::NotifyPause(verb == "pause");
        if (Application::QuitRequested()) quit_ = true;
    } else if (verb == "log") {
        if (w.size() != 2 || w[1] != "clear") throw CommandError("log clear");
        seen_.clear();
    } else if (verb == "print") {
        const std::string& what = Arg(w, 1, "what to print");
        if (what == "store") {
            ExpectCount(w, 3);
            if (Store::Current().HasKey(w[2])) {
                out_ << Store::Current().GetInt(w[2]) << std::endl;
            } else {
                out_ << "absent" << std::endl;
            }
        } else if (what == "active") {
            ExpectCount(w, 3);
            out_ << (FindObject(w[2]).activeInHierarchy() ? "true" : "false") << std::endl;
        } else if (what == "text") {
            ExpectCount(w, 3);
            out_ << ObjectText(FindObject(w[2])) << std::endl;
        } else if (what == "field") {
            ExpectCount(w, 4);
            Json j = ReadField(FindField(w[2], w[3]));
            out_ << (j.is_string() ? j.get<std::string>() : j.dump()) << std::endl;
        } else if (what == "scene") {
            ExpectCount(w, 2);
            out_ << Engine::Current().ActiveScene().GetName() << std::endl;
        } else {
            throw CommandError("print store KEY, active PATH, text PATH, field PATH Component.Field, or scene");
        }
    } else if (verb == "quit") {
        quit_ = true;
        Application::Quit();
    } else {
        throw CommandError("unknown verb \"" + verb + "\"");
    }
}

bool ScriptRunner::Check(const std::vector<std::string>& w, size_t i, std::string& got) {
    const std::string& kind = Arg(w, i, "a check");
    size_t n = w.size() - i;
    auto need = [&](size_t count) {
        if (n != count) throw CommandError("the check \"" + kind + "\" takes " + std::to_string(count - 1) + " word(s)");
    };
    if (kind == "store") {
        Store& store = Store::Current();
        const std::string& key = Arg(w, i + 1, "a key");
        bool has = store.HasKey(key);
        got = has ? std::to_string(store.GetInt(key)) : "absent";
        if (n == 3 && w[i + 2] == "absent") return !has;
        need(4);
        return CompareInt(store.GetInt(key), w[i + 2], ArgInt(w, i + 3, "a value"));
    }
    if (kind == "active" || kind == "inactive") {
        need(2);
        SceneObject* o = TryFind(w[i + 1]);
        got = !o ? "missing" : (o->activeInHierarchy() ? "active" : "inactive");
        if (!o) return false;
        return o->activeInHierarchy() == (kind == "active");
    }
    if (kind == "exists" || kind == "missing") {
        need(2);
        bool exists = TryFind(w[i + 1]) != nullptr;
        got = exists ? "exists" : "missing";
        return exists == (kind == "exists");
    }
    if (kind == "text") {
        need(4);
        if (w[i + 2] != "==" && w[i + 2] != "!=") throw CommandError("text PATH == \"TEXT\"");
        std::string text = ObjectText(FindObject(w[i + 1]));
        got = "\"" + text + "\"";
        return (text == w[i + 3]) == (w[i + 2] == "==");
    }
    if (kind == "field") {
        need(5);
        if (w[i + 3] != "==" && w[i + 3] != "!=") throw CommandError("field PATH Component.Field == VALUE");
        Json value = ReadField(FindField(w[i + 1], w[i + 2]));
        got = Show(value);
        return JsonEquals(value, ParseValue(w[i + 4])) == (w[i + 3] == "==");
    }
    if (kind == "log" || kind == "nolog") {
        need(2);
        bool seen = false;
        for (const LogEntry& e : seen_)
            if (e.text == w[i + 1]) seen = true;
        got = seen ? "written" : "not written";
        return seen == (kind == "log");
    }
    if (kind == "scene") {
        need(2);
        got = Engine::Current().ActiveScene().GetName();
        std::string canonical = SceneManager::Resolve(w[i + 1]);
        return got == w[i + 1] || (!canonical.empty() && got == canonical);
    }
    if (kind == "interactable") {
        need(2);
        auto* sel = FindObject(w[i + 1]).GetComponent<Selectable>();
        if (!sel) throw CommandError(w[i + 1] + " has no button, slider or other selectable");
        bool v = sel->IsInteractable();
        got = v ? "interactable" : "not interactable";
        return v;
    }
    if (kind == "playing") {
        need(2);
        SceneObject& o = FindObject(w[i + 1]);
        auto* src = o.GetComponent<AudioSource>();
        if (!src) throw CommandError(w[i + 1] + " has no AudioSource");
        got = src->isPlaying() ? "playing" : "not playing";
        return src->isPlaying();
    }
    throw CommandError("unknown check \"" + kind + "\"");
}

}  // namespace app
