/*
 * Carries out the script's commands and checks, which are rows of two tables: a form (name, usage,
 * argument counts) and a lambda that does the work. Run and Holds let Pick choose the row by the
 * leading words and the word count, so a lambda can index its words within those counts without
 * testing the size again. Commands act on the engine directly or feed its input and then run
 * frames through the ScriptRunner; until and expect go back through Holds for their check. Faults
 * leave as CommandError, and WrongForm is turned into a usage text on the way out.
 */
#include "app/ScriptVerbs.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "app/ScriptRunner.h"
#include "engine/audio/AudioSource.h"
#include "engine/base/Strings.h"
#include "engine/events/EventList.h"
#include "engine/input/Input.h"
#include "engine/reflect/MemberPath.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/geometry/Mesh.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/scene/Transform.h"
#include "engine/scene/Engine.h"
#include "engine/scene/SceneManager.h"
#include "engine/serial/AssetDatabase.h"
#include "engine/services/AdService.h"
#include "engine/services/Application.h"
#include "engine/store/Store.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiQueries.h"

using namespace tw;

namespace app {
namespace {

using CommandError = ScriptVerbs::Error;
using Words = ScriptVerbs::Words;
constexpr size_t kAnyCount = ScriptVerbs::kAnyCount;

// Thrown by a handler whose words fit the count but not the form (a comparison
// that is not one, "walkto PATH 5"); becomes the form's usage.
struct WrongForm {};

// References in script values resolve against the running game.
class ScriptContext : public ReadContext {
public:
    // The owner is where relative paths start. It may be null, as callers pass the result of
    // TryFind.
    ScriptContext(Engine& engine, SceneObject* owner) : engine_(engine), owner_(owner) {}
    SceneObject* ResolveObject(std::string_view path) override {
        // A leading slash means a path from the top of the scene; anything else is taken relative
        // to the owner.
        if (str::StartsWith(path, "/")) return engine_.Find(path);
        return ResolveRelative(owner_, path);
    }
    std::shared_ptr<Asset> LoadAsset(std::string_view name, std::string& error) override {
        return AssetDatabase::Load(name, error);
    }

private:
    Engine& engine_;
    SceneObject* owner_;
};

// A script value: JSON when it parses as JSON, else the word itself as a string.
Json ParseValue(const std::string& word) {
    // The tokenizer has already removed the script's quotes, so both 5 and "5" arrive here as 5
    // and become a number. To pass the string 5, the script writes "\"5\"", whose word still has
    // quotes and parses as a JSON string. A word such as hello is not JSON and stays a string.
    try {
        return Json::parse(word);
    } catch (const Json::parse_error&) {
        return Json(word);
    }
}

SceneObject& FindObject(Engine& engine, const std::string& path) {
    SceneObject* o = engine.Find(path);
    if (!o) throw CommandError("no object at " + path);
    return *o;
}

// For callers to whom a missing object is an answer rather than an error, such as the state
// checks; the others use FindObject, which throws.
SceneObject* TryFind(Engine& engine, const std::string& path) {
    return engine.Find(path);
}

// What the members of registered type `typeName` belong to on `o` (see FindMemberOwner).
Object* FindTyped(SceneObject& o, const std::string& typeName, const TypeInfo*& typeOut) {
    // A type nobody registered is a mistake in the script and throws, while an object that merely
    // lacks the type gives null, with typeOut set all the same.
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw CommandError("unknown type \"" + typeName + "\"");
    typeOut = type;
    return FindMemberOwner(o, *type);
}

// A field of a component, or one of the members its object has at run time
// (an animator's parameters): `field` is null for those, and `name` names it.
struct FieldRef {
    Object* self;
    // For a runtime member this is the type in the base chain that answered for the name, not
    // necessarily the one the script wrote, because its cast and its reader belong together.
    const TypeInfo* type;
    const FieldInfo* field;
    std::string name;
};

FieldRef FindField(Engine& engine, const std::string& path, const std::string& compField) {
    const std::optional<MemberPath> member = MemberPath::Parse(compField);
    // The object comes from the separate PATH word, so a path inside Component.Field is refused,
    // and so is an operation's signature.
    if (!member || !member->object.empty() || member->Signature())
        throw CommandError("expected Component.Field, got \"" + compField + "\"");
    SceneObject& o = FindObject(engine, path);
    const TypeInfo* type = nullptr;
    const std::string typeName(member->type), fieldName(member->member);
    Object* self = FindTyped(o, typeName, type);
    if (!self) throw CommandError(path + " has no " + typeName + " component");
    // Declared fields win over runtime members of the same name.
    if (const FieldInfo* f = type->FindField(fieldName)) return {self, type, f, fieldName};
    // Runtime members may be offered by a base type, so the chain is walked from the named type
    // upwards, and the first reader that gives a value is kept.
    for (const TypeInfo* t = type; t; t = t->Base())
        if (t->readRuntimeMember && t->readRuntimeMember(t->cast(self), fieldName))
            return {self, t, nullptr, fieldName};
    throw CommandError("unknown field \"" + fieldName + "\" of " + typeName);
}

Json ReadField(const FieldRef& r) {
    if (r.field) return r.field->write(FieldSelf(*r.field, *r.self));
    // A runtime member that no longer has a value reads as JSON null.
    return r.type->readRuntimeMember(r.type->cast(r.self), r.name).value_or(Json());
}

// Loose equality for checks. Arrays are compared element by element so that the number tolerance
// reaches nested values; objects, booleans and null fall through to exact comparison at the end.
bool JsonEquals(const Json& got, const Json& want) {
    if (got.is_number() && want.is_number()) {
        double a = got.get<double>(), b = want.get<double>();
        // The tolerance grows with the larger number but is at least 0.0001: 1000 equals 1000.05
        // (allowed 0.100005), and 0 equals 0.00005, while 1 and 1.001 differ.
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
        // This works one way only: a wanted "/A/B:Type" does not match a value of "/A/B". The
        // colon keeps "/A/B" from matching "/A/Bc:Type".
        return g == w || (str::StartsWith(g, w + ":"));
    }
    return got == want;
}

// Text of a Text or InputField on the object.
std::string ObjectText(SceneObject& o) {
    // An object with both gives the text of its Text, as that is tried first.
    for (const char* typeName : {"Text", "InputField"}) {
        const TypeInfo* type = nullptr;
        // FindTyped throws for an unregistered type, which would keep the next name from being
        // tried.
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

// Strings are quoted so that a failure message tells the string "5" from the number 5.
std::string Show(const Json& j) {
    return j.is_string() ? "\"" + j.get<std::string>() + "\"" : j.dump();
}

bool CompareInt(int a, const std::string& op, int b) {
    if (op == "==") return a == b;
    if (op == "!=") return a != b;
    if (op == "<") return a < b;
    if (op == "<=") return a <= b;
    if (op == ">") return a > b;
    if (op == ">=") return a >= b;
    throw CommandError("unknown comparison \"" + op + "\" (==, !=, <, <=, >, >=)");
}

// True for "==", false for "!="; anything else is not the form.
bool IsEquality(const std::string& op) {
    // The caller has no usage text at hand, so WrongForm leaves that to Holds, which lists the
    // forms of the check.
    if (op != "==" && op != "!=") throw WrongForm{};
    return op == "==";
}

int ArgInt(const Words& w, size_t i, const char* what) {
    // Words are counted from the verb itself, so for "frames 10" the argument is at index 1, and
    // for "store set K 3" the number is at index 3.
    auto v = str::ParseInt(w[i]);
    if (!v) throw CommandError(std::string(what) + " must be a 32-bit integer, got \"" + w[i] + "\"");
    return *v;
}

double ArgNumber(const Words& w, size_t i, const char* what) {
    auto v = str::ParseDouble(w[i]);
    // Infinity is refused along with text that is no number: a wait for infinite seconds would
    // have no end.
    if (!v || !std::isfinite(*v))
        throw CommandError(std::string(what) + " must be a number, got \"" + w[i] + "\"");
    return *v;
}

// The screen point X Y at words i and i + 1.
Vector2 ArgPoint(const Words& w, size_t i) {
    float x = static_cast<float>(ArgNumber(w, i, "X"));
    return {x, static_cast<float>(ArgNumber(w, i + 1, "Y"))};
}

// Where the main camera sees an object of the 3D world, in screen pixels: the
// centre of its mesh (or its position without one). A tap there is how a
// player taps it. When that centre lies off the screen (a narrow upright
// screen shows a wardrobe only at its edge), the middle of the part of the
// mesh's bounds that is on the screen: where a player taps what they see of it.
Vector2 WorldScreenPoint(Engine& engine, SceneObject& o, const std::string& path) {
    const Camera* camera = Camera::main(engine);
    if (!camera) throw CommandError(path + " is not a UI element, and there is no main camera to see it with");
    const auto w = static_cast<float>(engine.GetScreen().width()), h = static_cast<float>(engine.GetScreen().height());
    // A positive z means in front of the camera. The near edges belong to the screen and the far
    // ones do not: at a width of 800, x = 0 is on it and x = 800 is off.
    const auto onScreen = [&](Vector3 p) { return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x < w && p.y < h; };
    const Transform& t = o.GetTransform();
    const auto* filter = o.GetComponent<MeshFilter>();
    // Without a mesh there are no bounds to fall back on, so the object's own position is on the
    // screen or the command fails.
    if (!filter || !filter->mesh) {
        const Vector3 p = camera->WorldToScreenPoint(t.position());
        if (!onScreen(p)) throw CommandError(path + " is not on the screen (the main camera does not see it)");
        return {p.x, p.y};
    }
    const Bounds& b = filter->mesh->CachedBounds();
    // The centre is in the mesh's own space, so the transform has to take it to the world before
    // the camera projects it.
    if (const Vector3 p = camera->WorldToScreenPoint(t.TransformPoint(b.Center())); onScreen(p)) return {p.x, p.y};
    // The screen rectangle of the bounds' corners in front of the camera, cut to the screen.
    Vector2 lo{w, h}, hi{0, 0};
    bool any = false;
    for (int i = 0; i < 8; ++i) {
        // The three bits of i pick min or max for each axis, which gives the eight corners once
        // each: i = 5 (binary 101) is max x, min y, max z.
        const Vector3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
        const Vector3 p = camera->WorldToScreenPoint(t.TransformPoint(corner));
        // A corner at or behind the near plane has no usable projection and would stretch the
        // rectangle to a wrong place.
        if (p.z <= camera->nearClipPlane) continue;
        any = true;
        lo = glm::min(lo, Vector2{p.x, p.y});
        hi = glm::max(hi, Vector2{p.x, p.y});
    }
    // Corners spanning x from -200 to 100 on a screen 800 wide are cut to 0 and 100, so the tap
    // lands at x = 50.
    lo = glm::max(lo, Vector2{0, 0});
    hi = glm::min(hi, Vector2{w - 1, h - 1});
    // A rectangle wholly beyond an edge turns inside out when cut: x from 900 to 1000 at a width
    // of 800 gives lo 900 and hi 799. With no corner in front of the camera there is no rectangle
    // at all.
    if (!any || lo.x > hi.x || lo.y > hi.y)
        throw CommandError(path + " is not on the screen (the main camera does not see it)");
    return (lo + hi) * 0.5f;
}

// The numbers are those the input feed takes; ClickAt and drag write the left button as 0
// directly.
int MouseButtonIndex(const std::string& name) {
    if (name == "left") return 0;
    if (name == "right") return 1;
    if (name == "middle") return 2;
    throw CommandError("mouse buttons are left, middle and right");
}

const std::string& KnownKey(const std::string& name) {
    // Checked before anything is fed, so a misspelt key is reported instead of being a press that
    // the game does not react to.
    if (!InputFeed::IsKnownKey(name)) throw CommandError("unknown key \"" + name + "\"");
    return name;
}

const std::string& KnownPadButton(const std::string& name) {
    if (!InputFeed::IsKnownPadButton(name))
        throw CommandError("unknown pad button \"" + name + "\" (SDL's names: a, b, x, y, start, back, dpup, dpdown, "
                           "dpleft, dpright, leftshoulder, ...)");
    return name;
}

// The pad scripts work: one game controller, as a player holds one.
constexpr int kScriptPad = 0;

std::string_view FirstWord(std::string_view name) {
    // Without a blank, find gives npos and substr returns the whole name.
    return name.substr(0, name.find(' '));
}

// Form names are written with single blanks, so the blanks plus one are the words: "key down" has
// 2, "quit" has 1.
size_t NameWords(std::string_view name) {
    return 1 + static_cast<size_t>(std::count(name.begin(), name.end(), ' '));
}

// True when the words begin with every word of the form's name.
bool Names(const ScriptVerbs::Form& f, const Words& w) {
    std::vector<std::string> parts = str::Split(f.name, ' ');
    // This also keeps the loop below within the words the script gave.
    if (w.size() < parts.size()) return false;
    for (size_t i = 0; i < parts.size(); ++i)
        if (parts[i] != w[i]) return false;
    return true;
}

// "usage: a", "usage: a or b", "usage: a, b or c".
std::string Usage(const std::vector<const ScriptVerbs::Form*>& forms) {
    std::string out = "usage: ";
    for (size_t i = 0; i < forms.size(); ++i) {
        if (i > 0) out += i + 1 == forms.size() ? " or " : ", ";
        out += forms[i]->usage;
    }
    return out;
}

// Several forms may share a name, as the two store checks do. "store K present" therefore reports
// both: usage: store KEY OP INT or store KEY absent.
template <class T>
std::string UsageOfName(const std::vector<T>& table, std::string_view name) {
    std::vector<const ScriptVerbs::Form*> forms;
    for (const T& f : table)
        if (f.name == name) forms.push_back(&f);
    return Usage(forms);
}

// The form the words name whose word count fits. Words that name no form are
// an unknown verb or check when no form starts with their first word, and a
// usage error listing the forms that do otherwise.
template <class T>
const T& Pick(const std::vector<T>& table, const Words& w, const char* kind) {
    // Works in two sets: named holds the forms whose full name matches, family those that share
    // only the first word. "key tap" without a key finds its form but fits no count, so its own
    // usage is shown; "key press A" names no form, so the usages of key down, key up and key tap
    // are; "jump" has no family and is unknown.
    if (w.empty()) throw CommandError(std::string("missing a ") + kind);
    std::vector<const ScriptVerbs::Form*> named, family;
    for (const T& f : table) {
        if (Names(f, w)) named.push_back(&f);
        if (FirstWord(f.name) == w[0]) family.push_back(&f);
    }
    if (named.empty()) {
        if (family.empty()) throw CommandError(std::string("unknown ") + kind + " \"" + w[0] + "\"");
        throw CommandError(Usage(family));
    }
    for (const ScriptVerbs::Form* f : named) {
        // This cannot go below zero, because Names only accepts words at least as many as the
        // form's name has.
        size_t args = w.size() - NameWords(f->name);
        // The cast back is valid, as each pointer in named was taken from a T in the table. The
        // table has to outlive the returned reference.
        if (args >= f->minArgs && args <= f->maxArgs) return static_cast<const T&>(*f);
    }
    throw CommandError(Usage(named));
}

// Clicks a UI element's centre as a player does: move there, press, release, a frame each.
void ClickAt(ScriptRunner& r, Vector2 centre) {
    // Each change gets its own frame because input fed within one frame would reach the game
    // together. The point is fixed before the first frame, so an element that moves meanwhile is
    // clicked where it was.
    r.engine().Get<Input>().Feed().MouseMove(centre);
    r.Frames(1);
    r.engine().Get<Input>().Feed().MouseButton(0, true);
    r.Frames(1);
    r.engine().Get<Input>().Feed().MouseButton(0, false);
    r.Frames(1);
}

// What the state checks see, as their `got` shows it.
const std::string& ActiveState(Engine& engine, const std::string& path, std::string& got) {
    SceneObject* o = TryFind(engine, path);
    // A missing object is neither active nor inactive, so both checks fail for it and the message
    // says missing. Inactive also covers an object that is switched off through a parent.
    got = !o ? "missing" : (o->activeInHierarchy() ? "active" : "inactive");
    return got;
}

const std::string& Presence(Engine& engine, const std::string& path, std::string& got) {
    got = TryFind(engine, path) ? "exists" : "missing";
    return got;
}

const std::string& LogState(const ScriptRunner& r, const std::string& line, std::string& got) {
    bool seen = false;
    // The whole line has to match, not a part of it, and lines dropped by "log clear" no longer
    // count.
    for (const LogEntry& e : r.logSeen())
        if (e.text == line) seen = true;
    got = seen ? "written" : "not written";
    return got;
}

using Verb = ScriptVerbs::Verb;
using Check = ScriptVerbs::Check;

// The verbs in the order docs/automation.md lists them.
const std::vector<Verb> kVerbs = {
    {{"scene", "scene NAME", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         // Loading proceeds as frames run, so the script keeps stepping the game until the
         // operation is done.
         auto op = r.engine().GetSceneManager().LoadSceneAsync(w[1]);
         // At most 10000 frames are spent on a load that does not finish; it then counts as failed
         // below.
         long long guard = 0;
         while (!op->isDone() && !r.quitRequested() && guard++ < 10000) r.Frames(1);
         if (!op->succeeded()) throw CommandError("scene " + w[1] + " could not be loaded: " + op->error());
         r.Frames(1);  // its Starts run at the beginning of the next frame
     }},
    {{"frames", "frames N", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         int n = ArgInt(w, 1, "a frame count");
         // Frames would quietly run nothing for a negative count, so the mistake is reported here.
         // Zero is allowed and runs nothing.
         if (n < 0) throw CommandError("a frame count is not negative");
         r.Frames(n);
     }, true},
    {{"wait", "wait SECONDS", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         double s = ArgNumber(w, 1, "seconds");
         // Seconds of game time, not of the clock: at a time scale of 0.5 a "wait 1" covers about
         // two seconds of unscaled time.
         double end = r.engine().GetTime().time() + s;
         long long frames = 0;
         // The small margin absorbs rounding when many steps add up to just under the end; without
         // it, one frame too many could run.
         while (r.engine().GetTime().time() + 1e-7 < end && !r.quitRequested()) {
             // Only frames with the time scale at or below zero are counted, and the count is not
             // reset when time moves again. A short freeze is waited out, a lasting one ends in an
             // error.
             if (r.engine().GetTime().timeScale() <= 0 && ++frames > 100000)
                 throw CommandError("game time is frozen (time scale 0): the wait cannot end");
             r.Frames(1);
         }
     }, true},
    {{"until", "until CHECK [timeout SECONDS]", 1, kAnyCount},
     [](ScriptRunner& r, const Words& w) {
         Words check(w.begin() + 1, w.end());
         double timeout = 30;
         // The last two words are a timeout only if a check word is left in front of them. "until
         // active /A timeout 5" is split into the check "active /A" and 5 seconds.
         if (check.size() >= 3 && check[check.size() - 2] == "timeout") {
             timeout = ArgNumber(check, check.size() - 1, "a timeout");
             check.resize(check.size() - 2);
         }
         std::string got;
         double end = r.engine().GetTime().time() + timeout;
         long long frames = 0;
         while (!r.quitRequested()) {
             // Tested before any frame runs, so a check that already holds costs no frame. Success
             // is not counted as a passed check, unlike with expect. A check that throws, such as
             // text on a missing object, ends the command at once instead of being tried again.
             if (ScriptVerbs::Holds(r, check, got)) return;
             // The time is tested after the check, so the state at the deadline still gets its
             // chance. The frame limit ends the loop when game time stands still.
             if (r.engine().GetTime().time() + 1e-7 >= end || ++frames > 1000000) break;
             r.Frames(1);
         }
         r.Fail("until " + str::Join(check, " ") + " (timed out; got " + got + ")");
     }, true},
    {{"expect", "expect CHECK", 1, kAnyCount},
     [](ScriptRunner& r, const Words& w) {
         Words check(w.begin() + 1, w.end());
         std::string got;
         // Looks once at the present state and runs no frame; input fed just before needs a
         // "frames 1" or the like to have had its effect.
         if (ScriptVerbs::Holds(r, check, got)) {
             r.Pass();
         } else {
             r.Fail(str::Join(check, " ") + " (got " + got + ")");
         }
     }, true},
    {{"call", "call PATH Component.Operation [ARG]", 2, 3},
     [](ScriptRunner& r, const Words& w) {
         // The words are put in the JSON form of an event entry, so that ReadEventCall finds the
         // target and the operation and fits the argument to it.
         Json entry = {{"target", w[1]}, {"call", w[2]}};
         if (w.size() == 4) entry["arg"] = ParseValue(w[3]);
         // TryFind, as a target that is not found should not throw here; the context only needs it
         // for relative references in the argument.
         ScriptContext ctx(r.engine(), TryFind(r.engine(), w[1]));
         EventCall call;
         if (!detail::ReadEventCall(call, entry, ctx)) {
             std::vector<std::string> reasons;
             // Reading can meet more than one fault, and all the reasons go into the one message.
             for (const LoadFault& f : ctx.Faults()) reasons.push_back(f.reason);
             throw CommandError(str::Join(reasons, "; "));
         }
         EventList::Call(call);
     }},
    {{"set", "set PATH Component.Field VALUE", 3, 3},
     [](ScriptRunner& r, const Words& w) {
         FieldRef f = FindField(r.engine(), w[1], w[2]);
         // A null field means a member the object has only at run time, which has no reader of its
         // own and is written through its type.
         if (!f.field) {
             std::string error;
             // With no writer the error stays empty and the general message is used; a writer that
             // refuses the value may give its own reason.
             if (!f.type->writeRuntimeMember ||
                 !f.type->writeRuntimeMember(f.type->cast(f.self), f.name, ParseValue(w[3]), error))
                 throw CommandError(error.empty() ? "\"" + f.name + "\" cannot be set" : error);
             return;
         }
         // References in the value that do not start with a slash are resolved from the object
         // being set.
         ScriptContext ctx(r.engine(), TryFind(r.engine(), w[1]));
         if (!f.field->read(FieldSelf(*f.field, *f.self), ParseValue(w[3]), ctx)) {
             throw CommandError(ctx.Faults().empty() ? "the value does not fit"
                                                     : ctx.Faults().front().reason);
         }
     }},
    {{"click", "click PATH", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         SceneObject& o = FindObject(r.engine(), w[1]);
         auto centre = ui::ScreenCentre(o);
         // An object without a rect on a canvas is taken for one of the 3D world and clicked where
         // the main camera sees it.
         ClickAt(r, centre ? *centre : WorldScreenPoint(r.engine(), o, w[1]));
     }, true},
    {{"drag", "drag PATH TO_PATH", 2, 2},
     [](ScriptRunner& r, const Words& w) {
         // Both ends are found before the button goes down, so a wrong path cannot leave the drag
         // half done with the button held.
         auto from = ui::ScreenCentre(FindObject(r.engine(), w[1]));
         if (!from) throw CommandError(w[1] + " is not a UI element (it has no rect on a canvas)");
         auto to = ui::ScreenCentre(FindObject(r.engine(), w[2]));
         if (!to) throw CommandError(w[2] + " is not a UI element (it has no rect on a canvas)");
         // A press, a move in even steps over several frames (so that the drag
         // starts and every step is seen), and a release over the target.
         constexpr int kSteps = 10;
         r.engine().Get<Input>().Feed().MouseMove(*from);
         r.Frames(1);
         r.engine().Get<Input>().Feed().MouseButton(0, true);
         r.Frames(1);
         for (int i = 1; i <= kSteps; ++i) {
             // From x = 100 to x = 300 the steps are 120, 140 and so on up to 300. The cast
             // matters: in whole numbers i / kSteps would be 0 until the last step.
             r.engine().Get<Input>().Feed().MouseMove(*from +
                                                      (*to - *from) * (static_cast<float>(i) / kSteps));
             r.Frames(1);
         }
         r.engine().Get<Input>().Feed().MouseButton(0, false);
         r.Frames(1);
     }, true},
    {{"type", "type PATH \"TEXT\"", 2, 2},
     [](ScriptRunner& r, const Words& w) {
         SceneObject& o = FindObject(r.engine(), w[1]);
         InputField* field = o.GetComponent<InputField>();
         if (!field) throw CommandError(w[1] + " has no InputField");
         auto centre = ui::ScreenCentre(o);
         if (!centre) throw CommandError(w[1] + " is not a UI element (it has no rect on a canvas)");
         // Focus it as a player does, by clicking it: a field a player could not
         // reach is not typed into.
         const Ref<InputField> ref(field);
         ClickAt(r, *centre);
         // The click ran frames in which the field may have been destroyed, so it is looked up
         // again through the Ref instead of the pointer from before.
         if (!ref.Get() || !ref.Get()->isFocused())
             throw CommandError(w[1] + " could not be focused by a click");
         r.engine().Get<Input>().Feed().TextInput(w[2]);
         r.Frames(1);
         // Press and release are fed in separate frames, so that the game sees the key down for
         // one of them.
         r.engine().Get<Input>().Feed().KeyDown("Return");
         r.Frames(1);
         r.engine().Get<Input>().Feed().KeyUp("Return");
         r.Frames(1);
     }, true},
    {{"key down", "key down NAME", 1, 1},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Input>().Feed().KeyDown(KnownKey(w[2])); }, true},
    {{"key up", "key up NAME", 1, 1},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Input>().Feed().KeyUp(KnownKey(w[2])); }, true},
    {{"key tap", "key tap NAME", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         // The name is a reference into the words of the line, which stay alive while the command
         // runs its frames.
         const std::string& name = KnownKey(w[2]);
         r.engine().Get<Input>().Feed().KeyDown(name);
         r.Frames(1);
         r.engine().Get<Input>().Feed().KeyUp(name);
         r.Frames(1);
     }, true},
    {{"mouse move", "mouse move X Y", 2, 2},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Input>().Feed().MouseMove(ArgPoint(w, 2)); }, true},
    {{"mouse down", "mouse down left/middle/right", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         // No frame runs here: the button stays down over the following commands until "mouse up",
         // which lets a script hold it for as long as it likes.
         r.engine().Get<Input>().Feed().MouseButton(MouseButtonIndex(w[2]), true);
     }, true},
    {{"mouse up", "mouse up left/middle/right", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         r.engine().Get<Input>().Feed().MouseButton(MouseButtonIndex(w[2]), false);
     }, true},
    {{"touch begin", "touch begin ID X Y", 3, 3},
     [](ScriptRunner& r, const Words& w) {
         // The form's name takes words 0 and 1, so the finger id is word 2 and the point is words
         // 3 and 4.
         int id = ArgInt(w, 2, "a finger id");
         r.engine().Get<Input>().Feed().TouchBegin(id, ArgPoint(w, 3));
     }, true},
    {{"touch move", "touch move ID X Y", 3, 3},
     [](ScriptRunner& r, const Words& w) {
         int id = ArgInt(w, 2, "a finger id");
         r.engine().Get<Input>().Feed().TouchMove(id, ArgPoint(w, 3));
     }, true},
    {{"touch end", "touch end ID X Y", 3, 3},
     [](ScriptRunner& r, const Words& w) {
         int id = ArgInt(w, 2, "a finger id");
         r.engine().Get<Input>().Feed().TouchEnd(id, ArgPoint(w, 3));
     }, true},
    {{"axis", "axis NAME VALUE", 2, 2},
     [](ScriptRunner& r, const Words& w) {
         r.engine().Get<Input>().Feed().SetAxis(w[1], static_cast<float>(ArgNumber(w, 2, "a value")));
     }, true},
    {{"button down", "button down NAME", 1, 1},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Input>().Feed().SetButton(w[2], true); }, true},
    {{"button up", "button up NAME", 1, 1},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Input>().Feed().SetButton(w[2], false); }, true},
    {{"pad down", "pad down BUTTON", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         r.engine().Get<Input>().Feed().PadButton(kScriptPad, KnownPadButton(w[2]), true);
     }, true},
    {{"pad up", "pad up BUTTON", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         r.engine().Get<Input>().Feed().PadButton(kScriptPad, KnownPadButton(w[2]), false);
     }, true},
    {{"pad tap", "pad tap BUTTON", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         const std::string& name = KnownPadButton(w[2]);
         r.engine().Get<Input>().Feed().PadButton(kScriptPad, name, true);
         // The frame between press and release is needed: fed together, the press could be over
         // before a step saw it.
         r.Frames(1);
         r.engine().Get<Input>().Feed().PadButton(kScriptPad, name, false);
         r.Frames(1);
     }, true},
    {{"pad axis", "pad axis AXIS VALUE", 2, 2},
     [](ScriptRunner& r, const Words& w) {
         if (!InputFeed::IsKnownPadAxis(w[2]))
             throw CommandError("unknown pad axis \"" + w[2] + "\" (SDL's names: leftx, lefty, rightx, righty, "
                                "lefttrigger, righttrigger)");
         const double value = ArgNumber(w, 3, "a value");
         // Out of range is an error and not clamped, so a slip such as 10 for 1.0 shows up in the
         // script.
         if (!(value >= -1 && value <= 1)) throw CommandError("a pad axis reads from -1 to 1, got " + w[3]);
         r.engine().Get<Input>().Feed().PadAxis(kScriptPad, w[2], static_cast<float>(value));
     }, true},
    {{"walkto", "walkto PATH [timeout SECONDS]", 1, 3},
     [](ScriptRunner& r, const Words& w) {
         // The hook may be empty, and calling an empty std::function would throw an error that
         // says nothing of the verb.
         if (!r.hooks().walkTo) throw CommandError("\"walkto\" is not available yet in this build");
         // The form's limits of 1 to 3 arguments also let 2 through, as in "walkto PATH 5". Only
         // PATH alone or PATH timeout SECONDS is the form.
         if (w.size() == 3 || (w.size() == 4 && w[2] != "timeout")) throw WrongForm{};
         double timeout = w.size() == 4 ? ArgNumber(w, 3, "a timeout") : 30.0;
         std::string error;
         if (!r.hooks().walkTo(w[1], timeout, error)) throw CommandError(error);
         // The hook may step the game without going through ScriptRunner::Frames, which is where a
         // quit is otherwise noticed.
         if (r.engine().Get<Application>().QuitRequested()) r.RequestQuit();
     }, true},
    {{"store set", "store set KEY INT", 2, 2},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Store>().SetInt(w[2], ArgInt(w, 3, "a value")); }},
    {{"store delete", "store delete KEY", 1, 1},
     [](ScriptRunner& r, const Words& w) { r.engine().Get<Store>().DeleteKey(w[2]); }},
    {{"store clear", "store clear", 0, 0},
     [](ScriptRunner& r, const Words&) { r.engine().Get<Store>().DeleteAll(); }},
    {{"platform", "platform desktop/android/iphone", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         auto p = Application::ParsePlatform(w[1]);
         if (!p) throw CommandError("platforms are desktop, android and iphone");
         r.engine().Get<Application>().SetPlatform(*p);
     }},
    {{"network on", "network on", 0, 0},
     [](ScriptRunner& r, const Words&) {
         r.engine().Get<Application>().SetReachabilityOverride(
             NetworkReachability::ReachableViaLocalAreaNetwork);
     }},
    {{"network off", "network off", 0, 0},
     [](ScriptRunner& r, const Words&) {
         r.engine().Get<Application>().SetReachabilityOverride(NetworkReachability::NotReachable);
     }},
    {{"ads fill", "ads fill ready/failing/slow", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         // The word is judged before the service is looked for, so a misspelt one is reported even
         // in a game without ads.
         auto fill = AdService::ParseFill(w[2]);
         if (!fill) throw CommandError("the ad fill is ready, failing or slow");
         // Find and not Get, because here a missing service is an expected case with its own
         // message.
         AdService* ads = r.engine().Find<AdService>();
         if (!ads) throw CommandError("this game has no ad service");
         ads->SetFill(*fill);
     }},
    {{"pause", "pause", 0, 0},
     [](ScriptRunner& r, const Words&) {
         r.engine().Get<Application>().NotifyPause(true);
         // No frame follows in this command, so a quit asked for while the pause is being handled
         // has to be passed on to the script here.
         if (r.engine().Get<Application>().QuitRequested()) r.RequestQuit();
     }},
    {{"resume", "resume", 0, 0},
     [](ScriptRunner& r, const Words&) {
         r.engine().Get<Application>().NotifyPause(false);
         if (r.engine().Get<Application>().QuitRequested()) r.RequestQuit();
     }},
    {{"log clear", "log clear", 0, 0}, [](ScriptRunner& r, const Words&) { r.ClearLog(); }},
    {{"print store", "print store KEY", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         // Tells a missing key from a stored number, which GetInt alone could not.
         if (r.engine().Get<Store>().HasKey(w[2])) {
             r.out() << r.engine().Get<Store>().GetInt(w[2]) << std::endl;
         } else {
             r.out() << "absent" << std::endl;
         }
     }},
    {{"print active", "print active PATH", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         r.out() << (FindObject(r.engine(), w[2]).activeInHierarchy() ? "true" : "false") << std::endl;
     }},
    {{"print text", "print text PATH", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         r.out() << ObjectText(FindObject(r.engine(), w[2])) << std::endl;
     }},
    {{"print field", "print field PATH Component.Field", 2, 2},
     [](ScriptRunner& r, const Words& w) {
         Json j = ReadField(FindField(r.engine(), w[2], w[3]));
         // Strings are printed bare, without the quotes that Show adds in failure messages.
         r.out() << (j.is_string() ? j.get<std::string>() : j.dump()) << std::endl;
     }},
    {{"print scene", "print scene", 0, 0},
     [](ScriptRunner& r, const Words&) { r.out() << r.engine().ActiveScene().GetName() << std::endl; }},
    {{"screenshot", "screenshot FILE", 1, 1},
     [](ScriptRunner& r, const Words& w) {
         if (!r.hooks().screenshot) throw CommandError("\"screenshot\" is not available yet in this build");
         std::string error;
         if (!r.hooks().screenshot(w[1], error)) throw CommandError(error);
     }},
    {{"quit", "quit", 0, 0},
     [](ScriptRunner& r, const Words&) {
         // Two things end: RequestQuit stops the script after this line, and Quit asks the game
         // itself to finish.
         r.RequestQuit();
         r.engine().Get<Application>().Quit();
     }},
};

// The checks of `expect` and `until`, in the order docs/automation.md lists them.
const std::vector<Check> kChecks = {
    {{"store", "store KEY OP INT", 3, 3},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         Store& store = r.engine().Get<Store>();
         // The message says absent for a missing key, while the comparison below uses whatever
         // GetInt gives for it. The other store check tests absence itself.
         got = store.HasKey(w[1]) ? std::to_string(store.GetInt(w[1])) : "absent";
         return CompareInt(store.GetInt(w[1]), w[2], ArgInt(w, 3, "a value"));
     }},
    {{"store", "store KEY absent", 2, 2},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         // Two arguments after store always lead here, so any second word but absent is a misuse,
         // such as a comparison without its number.
         if (w[2] != "absent") throw WrongForm{};
         Store& store = r.engine().Get<Store>();
         bool has = store.HasKey(w[1]);
         got = has ? std::to_string(store.GetInt(w[1])) : "absent";
         return !has;
     }},
    {{"active", "active PATH", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         return ActiveState(r.engine(), w[1], got) == "active";
     }},
    {{"inactive", "inactive PATH", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         return ActiveState(r.engine(), w[1], got) == "inactive";
     }},
    {{"exists", "exists PATH", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         return Presence(r.engine(), w[1], got) == "exists";
     }},
    {{"missing", "missing PATH", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         return Presence(r.engine(), w[1], got) == "missing";
     }},
    {{"text", "text PATH ==/!= \"TEXT\"", 3, 3},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         // Judged first, so a wrong operator gives the usage even when the object is missing as
         // well.
         bool equal = IsEquality(w[2]);
         std::string text = ObjectText(FindObject(r.engine(), w[1]));
         got = "\"" + text + "\"";
         // Comparing with the wanted outcome serves both operators: for text "A", wanted "B" and
         // !=, false == false holds.
         return (text == w[3]) == equal;
     }},
    {{"field", "field PATH Component.Field ==/!= VALUE", 4, 4},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         bool equal = IsEquality(w[3]);
         Json value = ReadField(FindField(r.engine(), w[1], w[2]));
         got = Show(value);
         // The tolerance of JsonEquals applies to != too: two numbers have to differ by more than
         // it for the check to hold.
         return JsonEquals(value, ParseValue(w[4])) == equal;
     }},
    {{"log", "log \"LINE\"", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) { return LogState(r, w[1], got) == "written"; }},
    {{"nolog", "nolog \"LINE\"", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         return LogState(r, w[1], got) == "not written";
     }},
    {{"scene", "scene NAME", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         got = r.engine().ActiveScene().GetName();
         std::string canonical = SceneManager::Resolve(w[1]);
         // The script may write the scene's name as it is or any spelling that Resolve knows. The
         // empty test keeps an unknown name from matching a scene without a name.
         return got == w[1] || (!canonical.empty() && got == canonical);
     }},
    {{"interactable", "interactable PATH", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         auto* sel = FindObject(r.engine(), w[1]).GetComponent<Selectable>();
         // An error and not a false result, so "until interactable" on a wrong object stops at
         // once instead of waiting for its timeout.
         if (!sel) throw CommandError(w[1] + " has no button, slider or other selectable");
         bool v = sel->IsInteractable();
         got = v ? "interactable" : "not interactable";
         return v;
     }},
    {{"playing", "playing PATH", 1, 1},
     [](ScriptRunner& r, const Words& w, std::string& got) {
         SceneObject& o = FindObject(r.engine(), w[1]);
         auto* src = o.GetComponent<AudioSource>();
         if (!src) throw CommandError(w[1] + " has no AudioSource");
         got = src->isPlaying() ? "playing" : "not playing";
         return src->isPlaying();
     }},
};

}  // namespace

// The tables are filled during static initialisation, so code that runs before main in another
// source file must not rely on them being ready.
const std::vector<ScriptVerbs::Verb>& ScriptVerbs::Verbs() {
    return kVerbs;
}

const std::vector<ScriptVerbs::Check>& ScriptVerbs::Checks() {
    return kChecks;
}

// Only WrongForm is handled here; a CommandError passes on to the caller with the message it has.
// A misused check inside until or expect has already become a CommandError in Holds, so its usage
// is that of the check and not of the verb.
void ScriptVerbs::Run(ScriptRunner& runner, const Words& words) {
    const Verb& verb = Pick(kVerbs, words, "verb");
    try {
        verb.run(runner, words);
    } catch (const WrongForm&) {
        throw CommandError(UsageOfName(kVerbs, verb.name));
    }
}

// Judges a line without running it: an empty result means the line may be used, anything else is
// the reason it may not.
std::string ScriptVerbs::NotAPlayersVerb(const Words& words) {
    if (words.empty()) return "missing a verb";
    // The forms the words name, else (a misused form, which running reports)
    // every form of the first word.
    std::vector<const Verb*> named, family;
    for (const Verb& v : kVerbs) {
        if (Names(v, words)) named.push_back(&v);
        if (FirstWord(v.name) == words[0]) family.push_back(&v);
    }
    if (family.empty()) return "unknown verb \"" + words[0] + "\"";
    // Never empty, since an empty family has returned above, so forms.front() below is valid.
    const std::vector<const Verb*>& forms = named.empty() ? family : named;
    // A misused line such as "key press A" falls back on its family, all of it for players, and is
    // let through; running it gives the usage error.
    if (std::all_of(forms.begin(), forms.end(), [](const Verb* v) { return v->player; })) return {};
    std::vector<std::string> players;
    for (const Verb& v : kVerbs) {
        std::string first(FirstWord(v.name));
        // The message lists first words only, once each in the order of the table: key down, key
        // up and key tap add a single key.
        if (v.player && std::find(players.begin(), players.end(), first) == players.end()) players.push_back(first);
    }
    return "\"" + std::string(forms.front()->name) + "\" is not a player's verb: a level's autoplay script uses only " +
           str::Join(players, ", ");
}

// Each check fills got before it returns, whether it holds or not, so that the caller can print
// it. When a check throws, got may still have the value of an earlier call.
bool ScriptVerbs::Holds(ScriptRunner& runner, const Words& words, std::string& got) {
    const Check& check = Pick(kChecks, words, "check");
    try {
        return check.holds(runner, words, got);
    } catch (const WrongForm&) {
        throw CommandError(UsageOfName(kChecks, check.name));
    }
}

}  // namespace app
