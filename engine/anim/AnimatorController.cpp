/*
 * Turns JSON text into a read-only controller, or into nullptr and a logged message.
 * loadAnimatorController() reads the file and passes its text to parseAnimatorController(), which
 * parses it and lets a Reader walk the document. The Reader's helpers carry the path of the value
 * they read and throw BadMember at the first fault; the parse function catches it, so no
 * half-filled controller gets out. Members the Reader does not look up are ignored without a
 * message.
 */
#include "engine/anim/AnimatorController.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "engine/content/JsonDepth.h"
#include "engine/core/Log.h"
#include "engine/render/SpriteLibrary.h"

namespace engine {

namespace {

using nlohmann::json;

/// A malformed member: where it is and what is wrong with it.
struct BadMember : std::runtime_error {
    // The message reads like "clips[0].name: empty"; the catching function puts the source in
    // front.
    BadMember(const std::string& where, const std::string& what) : std::runtime_error(where + ": " + what) {}
};

// Reads one document; the sprite root is its only state, and only reading clips needs it.
class Reader {
public:
    explicit Reader(std::filesystem::path spriteRoot) : spriteRoot_(std::move(spriteRoot)) {}

    AnimatorController controller(const json& root) const {
        if (!root.is_object()) throw BadMember("(document)", "expected an object");
        std::vector<AnimationClip> clips;
        // Clips come first because transitions and the default state are checked against their
        // names. An empty list is refused, which is what lets front() below supply the default
        // state.
        const json& list = member(root, "clips", "");
        if (!list.is_array() || list.empty()) throw BadMember("clips", "expected a non-empty array");
        for (std::size_t i = 0; i < list.size(); ++i) clips.push_back(clip(list[i], "clips[" + std::to_string(i) + "]"));

        std::vector<AnimatorTransition> transitions;
        if (const json* found = optional(root, "transitions")) {
            if (!found->is_array()) throw BadMember("transitions", "expected an array");
            for (std::size_t i = 0; i < found->size(); ++i)
                transitions.push_back(transition((*found)[i], "transitions[" + std::to_string(i) + "]", clips));
        }
        std::string defaultState = clips.front().name;
        if (const json* found = optional(root, "defaultState")) {
            defaultState = text(*found, "defaultState");
            if (!hasClip(clips, defaultState))
                throw BadMember("defaultState", "no clip is named '" + defaultState + "'");
        }
        // The clips are moved away here, so every check by name has to come before this line.
        AnimatorController result(std::move(clips), std::move(transitions), std::move(defaultState));
        if (const json* params = optional(root, "parameters")) {
            if (!params->is_object()) throw BadMember("parameters", "expected an object");
            // The JSON type picks the table: true becomes a bool, 1 becomes a float. Transitions
            // test bools only, so one that names a parameter written as 1 sees false until
            // setBool() sets it.
            for (const auto& [name, value] : params->items()) {
                if (value.is_boolean())
                    result.setBoolDefault(name, value.get<bool>());
                else if (value.is_number())
                    result.setFloatDefault(name, value.get<float>());
                else
                    throw BadMember("parameters." + name, "expected true, false or a number");
            }
        }
        return result;
    }

private:
    static bool hasClip(const std::vector<AnimationClip>& clips, const std::string& name) {
        for (const auto& c : clips)
            if (c.name == name) return true;
        return false;
    }

    // The result points into the document. A member present as null counts as found, so "speed":
    // null is refused by its type check and does not give the default.
    static const json* optional(const json& object, const char* name) {
        const auto it = object.find(name);
        return it == object.end() ? nullptr : &*it;
    }

    // An empty where marks the top level and gives "clips", not ".clips"; deeper members read like
    // "clips[0].length".
    static const json& member(const json& object, const char* name, const std::string& where) {
        const json* found = optional(object, name);
        const std::string path = where.empty() ? name : where + "." + name;
        if (!found) throw BadMember(path, "missing");
        return *found;
    }

    static std::string text(const json& value, const std::string& where) {
        if (!value.is_string()) throw BadMember(where, "expected a string");
        return value.get<std::string>();
    }

    // Integers pass as well, so 2 and 2.0 read alike; a quoted "2" is refused.
    static float number(const json& value, const std::string& where) {
        if (!value.is_number()) throw BadMember(where, "expected a number");
        return value.get<float>();
    }

    // 0 and 1 are numbers in JSON, so they are refused here.
    static bool flag(const json& value, const std::string& where) {
        if (!value.is_boolean()) throw BadMember(where, "expected true or false");
        return value.get<bool>();
    }

    /// [x, y] or [x, y, z].
    static Vec3 vector(const json& value, const std::string& where) {
        if (!value.is_array() || value.size() < 2 || value.size() > 3) throw BadMember(where, "expected [x, y] or [x, y, z]");
        // With two numbers z stays as Vec3 initialises it; the scale track replaces it afterwards.
        Vec3 v{number(value[0], where + "[0]"), number(value[1], where + "[1]")};
        if (value.size() == 3) v.z = number(value[2], where + "[2]");
        return v;
    }

    /// [r, g, b] or [r, g, b, a], each 0..1.
    static Color colour(const json& value, const std::string& where) {
        if (!value.is_array() || value.size() < 3 || value.size() > 4)
            throw BadMember(where, "expected [r, g, b] or [r, g, b, a]");
        Color c{number(value[0], where + "[0]"), number(value[1], where + "[1]"), number(value[2], where + "[2]")};
        if (value.size() == 4) c.a = number(value[3], where + "[3]");
        return c;
    }

    /// Keys are objects {"time": seconds, <valueName>: value} in ascending time within the clip.
    template <class Key, class ReadValue>
    static std::vector<Key> keys(const json& clipJson, const char* track, const std::string& where, float length,
                                 const char* valueName, ReadValue readValue) {
        std::vector<Key> result;
        const json* list = optional(clipJson, track);
        // A track left out is the same as an empty one, which Animator does not apply.
        if (!list) return result;
        const std::string trackPath = where + "." + track;
        if (!list->is_array()) throw BadMember(trackPath, "expected an array of keys");
        for (std::size_t i = 0; i < list->size(); ++i) {
            const std::string keyPath = trackPath + "[" + std::to_string(i) + "]";
            const json& k = (*list)[i];
            if (!k.is_object()) throw BadMember(keyPath, "expected an object with time and " + std::string(valueName));
            Key key;
            key.time = number(member(k, "time", keyPath), keyPath + ".time");
            // Both ends count: in a 1-second clip a key at 1.0 is accepted and one at 1.01
            // refused.
            if (key.time < 0.0f || key.time > length) throw BadMember(keyPath + ".time", "outside the clip's length");
            // Sampling uses a binary search, so the order matters. Equal times are allowed and
            // make a jump: with two keys at 0.5 between others, the curve runs up to the first
            // one's value and continues from the second's at 0.5.
            if (!result.empty() && key.time < result.back().time)
                throw BadMember(keyPath + ".time", "keys must be in ascending time");
            readValue(key, member(k, valueName, keyPath), keyPath + "." + valueName);
            result.push_back(std::move(key));
        }
        return result;
    }

    AnimationClip clip(const json& c, const std::string& where) const {
        if (!c.is_object()) throw BadMember(where, "expected an object");
        AnimationClip clip;
        clip.name = text(member(c, "name", where), where + ".name");
        // A clip must have a name because an empty from in a transition means any state.
        if (clip.name.empty()) throw BadMember(where + ".name", "empty");
        // Read before the tracks, since keys() tests each key's time against it.
        clip.length = number(member(c, "length", where), where + ".length");
        if (clip.length <= 0.0f) throw BadMember(where + ".length", "expected a positive number of seconds");
        // Members left out keep AnimationClip's defaults: 60 frames a second, speed 1, no loop.
        if (const json* v = optional(c, "frameRate")) {
            clip.frameRate = number(*v, where + ".frameRate");
            if (clip.frameRate <= 0.0f) throw BadMember(where + ".frameRate", "expected a positive number");
        }
        if (const json* v = optional(c, "speed")) clip.speed = number(*v, where + ".speed");
        if (const json* v = optional(c, "loop")) clip.loop = flag(*v, where + ".loop");

        clip.sprites = keys<SpriteKey>(c, "sprites", where, clip.length, "sprite",
                                       [this](SpriteKey& k, const json& v, const std::string& at) {
                                           k.path = text(v, at);
                                           // An absolute path is used as it stands and others
                                           // start at spriteRoot_, while k.path keeps the authored
                                           // text. Sprites load during parsing, so a single
                                           // failure refuses the whole controller.
                                           const auto file = std::filesystem::path(k.path).is_absolute() ? std::filesystem::path(k.path)
                                                                                                          : spriteRoot_ / k.path;
                                           k.sprite = loadSprite(file);
                                           if (!k.sprite) throw BadMember(at, "cannot load sprite " + file.string());
                                       });
        clip.position = keys<Keyframe<Vec3>>(c, "position", where, clip.length, "value",
                                             [](auto& k, const json& v, const std::string& at) { k.value = vector(v, at); });
        clip.scale = keys<Keyframe<Vec3>>(c, "scale", where, clip.length, "value", [](auto& k, const json& v, const std::string& at) {
            k.value = vector(v, at);
            // A flat scale gets depth 1: [2, 3] becomes (2, 3, 1).
            if (v.size() == 2) k.value.z = 1.0f;
        });
        clip.rotation = keys<Keyframe<float>>(c, "rotation", where, clip.length, "value",
                                              [](auto& k, const json& v, const std::string& at) { k.value = number(v, at); });
        clip.color = keys<Keyframe<Color>>(c, "color", where, clip.length, "value",
                                           [](auto& k, const json& v, const std::string& at) { k.value = colour(v, at); });
        return clip;
    }

    static AnimatorTransition transition(const json& t, const std::string& where, const std::vector<AnimationClip>& clips) {
        if (!t.is_object()) throw BadMember(where, "expected an object");
        AnimatorTransition result;
        if (const json* v = optional(t, "from")) result.from = text(*v, where + ".from");
        result.to = text(member(t, "to", where), where + ".to");
        result.parameter = text(member(t, "parameter", where), where + ".parameter");
        if (const json* v = optional(t, "value")) result.value = flag(*v, where + ".value");
        // An empty from is allowed and lets the transition leave any state, so only a filled one
        // is looked up.
        if (!result.from.empty() && !hasClip(clips, result.from))
            throw BadMember(where + ".from", "no clip is named '" + result.from + "'");
        // Animator finds the target by this name, so a misspelt one is reported at load time and
        // not met while playing.
        if (!hasClip(clips, result.to)) throw BadMember(where + ".to", "no clip is named '" + result.to + "'");
        return result;
    }

    std::filesystem::path spriteRoot_;
};

}  // namespace

AnimatorController::AnimatorController(std::vector<AnimationClip> clips, std::vector<AnimatorTransition> transitions,
                                       std::string defaultState)
    : clips_(std::move(clips)), transitions_(std::move(transitions)), defaultState_(std::move(defaultState)) {
    // Reads the members because the parameters have been moved from. With no clips and no name
    // given it stays empty, and Animator then starts nothing by itself.
    if (defaultState_.empty() && !clips_.empty()) defaultState_ = clips_.front().name;
}

std::shared_ptr<const AnimatorController> parseAnimatorController(std::string_view text,
                                                                  const std::filesystem::path& spriteRoot,
                                                                  std::string_view source) {
    const std::string prefix = "Cannot load animator controller " + std::string(source) + ": ";
    std::string parseError;
    // The Reader works on references into this value, so it has to outlive the call below.
    const std::optional<json> parsed = content::parseJsonBounded(text, parseError);
    if (!parsed) {
        Log::error(prefix + "not valid JSON (" + parseError + ")");
        return nullptr;
    }
    const json& root = *parsed;
    try {
        return std::make_shared<const AnimatorController>(Reader(spriteRoot).controller(root));
    } catch (const BadMember& bad) {
        Log::error(prefix + bad.what());
        return nullptr;
    }
}

std::shared_ptr<const AnimatorController> loadAnimatorController(const std::filesystem::path& file,
                                                                 const std::filesystem::path& spriteRoot) {
    // Binary mode hands the parser the file's bytes without newline translation.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        Log::error("Cannot load animator controller " + file.string() + ": file not found");
        return nullptr;
    }
    std::ostringstream content;
    content << in.rdbuf();
    // With no sprite root given, sprites are found from the file's own folder: for anim/hero.json,
    // "run.png" means anim/run.png. parseAnimatorController() has no such fallback, so an empty
    // root there leaves relative paths to the working directory.
    return parseAnimatorController(content.str(), spriteRoot.empty() ? file.parent_path() : spriteRoot, file.string());
}

}  // namespace engine
