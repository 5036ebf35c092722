/*
 * Supplies the readers, writers and fit scores for the basic value types, colours, rotations,
 * layer masks and object or transform references, plus the helpers that word fault messages. Each
 * descriptor is a function-local static SimpleDesc made of three captureless lambdas, built on the
 * first call and shared by every later caller. Reading checks the JSON first, records a fault in
 * the ReadContext when it does not fit, and assigns the target only once every check has passed,
 * so a failed read here leaves the old value in place. Matching looks only at the shape of the
 * JSON; number ranges and whether a path resolves come out during the read.
 */
#include "engine/reflect/TypeDesc.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/base/Strings.h"
#include "engine/scene/Layers.h"
#include "engine/scene/SceneObject.h"

namespace tw::detail {

// Signed and unsigned integers share one wording because the JSON library keeps them as separate
// kinds, a difference that means nothing to a content author. The default covers the library's
// remaining kinds, such as binary.
std::string JsonKind(const Json& j) {
    switch (j.type()) {
        case Json::value_t::null: return "null";
        case Json::value_t::boolean: return "a boolean";
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: return "an integer";
        case Json::value_t::number_float: return "a number";
        case Json::value_t::string: return "a string";
        case Json::value_t::array: return "a list";
        case Json::value_t::object: return "an object";
        default: return "a value";
    }
}

// The demangler returns a malloc'd buffer that the caller owns, so the text is copied into a
// std::string before the free. On failure the mangled name is used instead, and freeing the null
// pointer does nothing.
std::string DemangledShortName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : mangled;
    std::free(d);
    // Keeps what follows the last "::", so "tw::Light" becomes "Light".
    size_t colon = out.rfind("::");
    return colon == std::string::npos ? out : out.substr(colon + 2);
}

namespace {

// A number a float can hold (converting a larger one is undefined behaviour).
bool FitsFloat(double v) { return std::isfinite(v) && std::abs(v) <= std::numeric_limits<float>::max(); }

// Fills `out`, which must have room for maxCount floats. Entries past the end of a shorter list
// keep what the caller put there, which is how an optional last element gets its default. A fault
// partway leaves earlier elements written, so callers pass a local array and copy it only on
// success.
bool ReadNumbers(const Json& j, float* out, size_t minCount, size_t maxCount, const char* what,
                 ReadContext& ctx) {
    if (!j.is_array() || j.size() < minCount || j.size() > maxCount) {
        ctx.Fault(std::string("expected ") + what + ", got " + JsonKind(j));
        return false;
    }
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) {
            ctx.Fault(std::string("expected ") + what + ", element " + std::to_string(i) + " is " + JsonKind(j[i]));
            return false;
        }
        // Read as a double so the range is tested before narrowing: 1e39 is a valid double but
        // exceeds the largest float, about 3.4e38.
        double v = j[i].get<double>();
        if (!FitsFloat(v)) {
            ctx.Fault(std::string("expected ") + what + ", element " + std::to_string(i) + " is out of range");
            return false;
        }
        out[i] = static_cast<float>(v);
    }
    return true;
}

// Both bounds are inclusive. The score depends on length and element kind alone, so [1, 2, 3]
// earns 3 as a Vector3, a Color and a rotation alike.
int MatchArray(const Json& j, size_t lo, size_t hi) {
    if (!j.is_array() || j.size() < lo || j.size() > hi) return 0;
    for (const Json& e : j)
        if (!e.is_number()) return 0;
    return 3;
}

// The slash is part of each prefix, so a bare "Door" or ".." does not count as a path.
bool IsPathString(const Json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    return str::StartsWith(s, "/") || str::StartsWith(s, "./") || str::StartsWith(s, "../");
}

// Accepts "#" plus six or eight hex digits. The length test comes first because the indexing below
// relies on it, and `c` is written only when every pair has decoded.
bool ReadColorHex(const std::string& s, Color& c) {
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    // Decodes the two digits at `i`, or gives -1 if either is not hex; real values are 0 to 255,
    // so -1 cannot be mistaken for one. In "#FF8000" the pairs give 255, 8 * 16 + 0 = 128 and 0,
    // and the missing alpha pair counts as 255.
    auto hex = [&](size_t i) -> int {
        int v = 0;
        for (size_t k = i; k < i + 2; ++k) {
            char ch = s[k];
            v *= 16;
            if (ch >= '0' && ch <= '9') v += ch - '0';
            else if (ch >= 'a' && ch <= 'f') v += ch - 'a' + 10;
            else if (ch >= 'A' && ch <= 'F') v += ch - 'A' + 10;
            else return -1;
        }
        return v;
    };
    int r = hex(1), g = hex(3), b = hex(5), a = s.size() == 9 ? hex(7) : 255;
    if (r < 0 || g < 0 || b < 0 || a < 0) return false;
    c = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    return true;
}

// Storing the float directly would widen it to a double, and 0.1f would then print as
// 0.10000000149011612. Going through text stores the double nearest to 0.1 instead.
Json Round(float v) {
    // Print floats as the shortest text that reads back the same float.
    return Json::parse(str::FormatFloat(v));
}

}  // namespace

const TypeDesc* BoolDesc() {
    static SimpleDesc<bool> d(
        "bool",
        [](bool& v, const Json& j, ReadContext& ctx) {
            if (!j.is_boolean()) {
                ctx.Fault("expected true or false, got " + JsonKind(j));
                return false;
            }
            v = j.get<bool>();
            return true;
        },
        [](const bool& v) { return Json(v); }, [](const Json& j) { return j.is_boolean() ? 3 : 0; });
    return &d;
}

// Any JSON float is refused, even 5.0. The score of 3 beats the 2 that float and double give an
// integer, so 5 prefers int, while 5.0 scores 0 here and 3 there.
const TypeDesc* IntDesc() {
    static SimpleDesc<int> d(
        "int",
        [](int& v, const Json& j, ReadContext& ctx) {
            if (!j.is_number_integer() && !j.is_number_unsigned()) {
                ctx.Fault("expected an integer, got " + JsonKind(j));
                return false;
            }
            // Unsigned values need their own comparison. Read as a signed 64-bit number,
            // 18446744073709551615 would wrap to -1 and slip through the range test below.
            if (j.is_number_unsigned()) {
                if (j.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max())) {
                    ctx.Fault("integer out of the 32-bit range");
                    return false;
                }
            } else {
                long long x = j.get<long long>();
                if (x < std::numeric_limits<int>::min() || x > std::numeric_limits<int>::max()) {
                    ctx.Fault("integer out of the 32-bit range");
                    return false;
                }
            }
            v = j.get<int>();
            return true;
        },
        [](const int& v) { return Json(v); },
        [](const Json& j) { return j.is_number_integer() || j.is_number_unsigned() ? 3 : 0; });
    return &d;
}

const TypeDesc* FloatDesc() {
    static SimpleDesc<float> d(
        "float",
        [](float& v, const Json& j, ReadContext& ctx) {
            if (!j.is_number()) {
                ctx.Fault("expected a number, got " + JsonKind(j));
                return false;
            }
            double x = j.get<double>();
            if (!FitsFloat(x)) {
                ctx.Fault("number out of range for a float");
                return false;
            }
            v = static_cast<float>(x);
            return true;
        },
        [](const float& v) { return Round(v); },
        [](const Json& j) { return j.is_number_float() ? 3 : (j.is_number() ? 2 : 0); });
    return &d;
}

// Needs neither the float range test nor the shortest-text rounding, since the JSON library
// already holds its floating numbers as doubles.
const TypeDesc* DoubleDesc() {
    static SimpleDesc<double> d(
        "double",
        [](double& v, const Json& j, ReadContext& ctx) {
            if (!j.is_number()) {
                ctx.Fault("expected a number, got " + JsonKind(j));
                return false;
            }
            v = j.get<double>();
            return true;
        },
        [](const double& v) { return Json(v); },
        [](const Json& j) { return j.is_number_float() ? 3 : (j.is_number() ? 2 : 0); });
    return &d;
}

// The score of 2 sits between the reference types' 3 for a path and Color's 1 for any string. So
// "/Door" prefers a reference, while "#FF0000" prefers a plain string over a Color.
const TypeDesc* StringDesc() {
    static SimpleDesc<std::string> d(
        "string",
        [](std::string& v, const Json& j, ReadContext& ctx) {
            if (!j.is_string()) {
                ctx.Fault("expected a string, got " + JsonKind(j));
                return false;
            }
            v = j.get<std::string>();
            return true;
        },
        [](const std::string& v) { return Json(v); }, [](const Json& j) { return j.is_string() ? 2 : 0; });
    return &d;
}

const TypeDesc* Vector2Desc() {
    static SimpleDesc<Vector2> d(
        "Vector2",
        [](Vector2& v, const Json& j, ReadContext& ctx) {
            float f[2] = {0, 0};
            if (!ReadNumbers(j, f, 2, 2, "[x, y]", ctx)) return false;
            v = {f[0], f[1]};
            return true;
        },
        [](const Vector2& v) { return Json::array({Round(v.x), Round(v.y)}); },
        [](const Json& j) { return MatchArray(j, 2, 2); });
    return &d;
}

const TypeDesc* Vector3Desc() {
    static SimpleDesc<Vector3> d(
        "Vector3",
        [](Vector3& v, const Json& j, ReadContext& ctx) {
            float f[3] = {0, 0, 0};
            if (!ReadNumbers(j, f, 3, 3, "[x, y, z]", ctx)) return false;
            v = {f[0], f[1], f[2]};
            return true;
        },
        [](const Vector3& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z)}); },
        [](const Json& j) { return MatchArray(j, 3, 3); });
    return &d;
}

const TypeDesc* Vector4Desc() {
    static SimpleDesc<Vector4> d(
        "Vector4",
        [](Vector4& v, const Json& j, ReadContext& ctx) {
            float f[4] = {0, 0, 0, 0};
            if (!ReadNumbers(j, f, 4, 4, "[x, y, z, w]", ctx)) return false;
            v = {f[0], f[1], f[2], f[3]};
            return true;
        },
        [](const Vector4& v) { return Json::array({Round(v.x), Round(v.y), Round(v.z), Round(v.w)}); },
        [](const Json& j) { return MatchArray(j, 4, 4); });
    return &d;
}

// Writing gives four numbers whichever form was read, so a hex string comes back as a list. List
// components are not clamped to 0..1.
const TypeDesc* ColorDesc() {
    static SimpleDesc<Color> d(
        "Color",
        [](Color& c, const Json& j, ReadContext& ctx) {
            if (j.is_string()) {
                if (ReadColorHex(j.get<std::string>(), c)) return true;
                ctx.Fault("expected a colour [r, g, b(, a)] or \"#RRGGBB(AA)\", got \"" + j.get<std::string>() + "\"");
                return false;
            }
            // Alpha starts at 1, so a three-number list gives an opaque colour.
            float f[4] = {0, 0, 0, 1};
            if (!ReadNumbers(j, f, 3, 4, "a colour [r, g, b(, a)]", ctx)) return false;
            c = {f[0], f[1], f[2], f[3]};
            return true;
        },
        [](const Color& c) { return Json::array({Round(c.r), Round(c.g), Round(c.b), Round(c.a)}); },
        [](const Json& j) { return MatchArray(j, 3, 4) ? 3 : (j.is_string() ? 1 : 0); });
    return &d;
}

const TypeDesc* LayerMaskDesc() {
    static SimpleDesc<LayerMask> d(
        "layer mask",
        [](LayerMask& m, const Json& j, ReadContext& ctx) {
            // A negative number or one wider than 32 bits fails this test and ends in the fault
            // just below, as it is not a list either.
            if (j.is_number_unsigned() && j.get<uint64_t>() <= 0xffffffffu) {
                m.value = static_cast<uint32_t>(j.get<uint64_t>());
                return true;
            }
            if (!j.is_array()) {
                ctx.Fault("expected a list of layer names or a whole number of layer bits, got " + JsonKind(j));
                return false;
            }
            // Gathered in a local so an unknown name halfway leaves the mask untouched. An empty
            // list gives 0, and a repeated name sets the same bit again.
            uint32_t bits = 0;
            for (const Json& name : j) {
                // An entry that is not a string also becomes -1, sharing the failure branch with
                // unknown names; the message then tells the two apart.
                const int layer = name.is_string() ? Layers::NameToLayer(name.get<std::string>()) : -1;
                if (layer < 0) {
                    ctx.Fault(name.is_string() ? "unknown layer \"" + name.get<std::string>() + "\""
                                               : "a layer mask lists layer names, got " + JsonKind(name));
                    return false;
                }
                // Names on layers 0 and 3 give 1 | 8 = 9.
                bits |= 1u << layer;
            }
            m.value = bits;
            return true;
        },
        [](const LayerMask& m) {
            // Named layers by name; a bit without a name makes the whole mask a number.
            Json names = Json::array();
            for (int layer = 0; layer < Layers::kCount; ++layer) {
                if (!m.Contains(layer)) continue;
                const std::string& name = Layers::LayerToName(layer);
                // Drops the names gathered so far and returns the whole mask, so the unnamed bit
                // is not lost. The result is an unsigned number, which the reader accepts.
                if (name.empty()) return Json(m.value);
                names.push_back(name);
            }
            return names;
        },
        [](const Json& j) { return j.is_array() || j.is_number_unsigned() ? 2 : 0; });
    return &d;
}

const TypeDesc* QuaternionDesc() {
    static SimpleDesc<Quaternion> d(
        "rotation",
        [](Quaternion& q, const Json& j, ReadContext& ctx) {
            float f[4] = {0, 0, 0, 0};
            if (!ReadNumbers(j, f, 3, 4, "Euler angles [x, y, z] or a quaternion [x, y, z, w]", ctx))
                return false;
            // The element count picks the meaning: three are Euler angles, four a quaternion. The
            // list carries w last but the constructor call takes it first, hence f[3] in front.
            // Normalizing lets content give any scale: [0, 0, 0, 2] becomes w = 1.
            q = j.size() == 3 ? math::Euler(f[0], f[1], f[2]) : glm::normalize(Quaternion(f[3], f[0], f[1], f[2]));
            return true;
        },
        [](const Quaternion& q) {
            // Written as Euler angles even if four numbers were read, so the text may change form
            // across a read and write.
            Vector3 e = math::EulerAngles(q);
            return Json::array({Round(e.x), Round(e.y), Round(e.z)});
        },
        [](const Json& j) { return MatchArray(j, 3, 4); });
    return &d;
}

namespace {
// A null result means a fault has already been recorded, so callers just return false. They must
// handle JSON null themselves beforehand, because here it is a fault.
SceneObject* ResolvePath(const Json& j, ReadContext& ctx) {
    if (!j.is_string()) {
        ctx.Fault("expected an object path (\"/Path/To/Object\") or null, got " + JsonKind(j));
        return nullptr;
    }
    std::string path = j.get<std::string>();
    if (!IsPathString(j)) {
        ctx.Fault("expected an object path starting with \"/\", \"./\" or \"../\", got \"" + path + "\"");
        return nullptr;
    }
    SceneObject* o = ctx.ResolveObject(path);
    if (!o) ctx.Fault("unresolved path \"" + path + "\"");
    return o;
}
}  // namespace

// JSON null is a valid value that clears the reference, and an empty reference is written as null
// again. A path scores 3, null 2, and any other string 0.
const TypeDesc* SceneObjectRefDesc() {
    static SimpleDesc<Ref<SceneObject>> d(
        "object reference",
        [](Ref<SceneObject>& r, const Json& j, ReadContext& ctx) {
            if (j.is_null()) {
                r = nullptr;
                return true;
            }
            SceneObject* o = ResolvePath(j, ctx);
            if (!o) return false;
            r = o;
            return true;
        },
        [](const Ref<SceneObject>& r) { return r ? Json(r->Path()) : Json(nullptr); },
        [](const Json& j) { return j.is_null() ? 2 : (IsPathString(j) ? 3 : 0); });
    return &d;
}

// A transform is named by the path of the object that owns it, so the same text can be read as
// either kind of reference, and both give it the same score.
const TypeDesc* TransformRefDesc() {
    static SimpleDesc<Ref<Transform>> d(
        "transform reference",
        [](Ref<Transform>& r, const Json& j, ReadContext& ctx) {
            if (j.is_null()) {
                r = nullptr;
                return true;
            }
            SceneObject* o = ResolvePath(j, ctx);
            if (!o) return false;
            r = &o->GetTransform();
            return true;
        },
        [](const Ref<Transform>& r) { return r ? Json(r->GetSceneObject().Path()) : Json(nullptr); },
        [](const Json& j) { return j.is_null() ? 2 : (IsPathString(j) ? 3 : 0); });
    return &d;
}

}  // namespace tw::detail
