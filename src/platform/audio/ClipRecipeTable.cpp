/*
 * Turns JSON text into a checked table of sound recipes and of families that borrow them.
 * loadGameTable() fetches the text and parse() walks it, with readRecipe() and readLayer()
 * throwing a RecipeError at the first bad value they meet. parse() catches that error clip by
 * clip, so one bad clip costs only itself, and counts it in errors_. Clips are read before
 * families, because a family is kept only if find() already knows its clip.
 */
#include "platform/audio/ClipRecipeTable.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/core/JsonText.h"
#include "platform/core/Log.h"
#include "platform/services/TextResources.h"

namespace zf {
namespace {

using Json = nlohmann::json;

/// A bad value in a recipe: the message names the key and what it should be.
struct RecipeError {
    std::string what;
};

// Both ends of the range are allowed. A number that JsonText::isFloat turns down becomes infinity,
// so it fails the range check below and is reported like any other value out of range.
float number(const Json& value, const std::string& key, float low, float high) {
    if (!value.is_number()) throw RecipeError{"\"" + key + "\" must be a number"};
    const float v = JsonText::isFloat(value) ? value.get<float>() : std::numeric_limits<float>::infinity();
    // Written as "not inside" rather than "below or above", so that a NaN, which compares false
    // with everything, is refused too.
    if (!(v >= low && v <= high))
        throw RecipeError{"\"" + key + "\" is " + value.dump() + ", outside " + Json(low).dump() + " to " + Json(high).dump()};
    return v;
}

ClipLayer::Source sourceNamed(const Json& value) {
    static const std::map<std::string, ClipLayer::Source, std::less<>> names = {
        {"noise", ClipLayer::Source::Noise}, {"sine", ClipLayer::Source::Sine},
        {"square", ClipLayer::Source::Square}, {"saw", ClipLayer::Source::Saw},
        {"triangle", ClipLayer::Source::Triangle}};
    // A value that isn't a string falls through to the same error as an unknown name.
    if (value.is_string())
        if (auto it = names.find(value.get<std::string>()); it != names.end()) return it->second;
    throw RecipeError{"\"source\" is " + value.dump() + "; it must be noise, sine, square, saw or triangle"};
}

// Starts from ClipLayer's defaults and overwrites only the keys present, so a key left out keeps
// its default.
ClipLayer readLayer(const Json& j) {
    if (!j.is_object()) throw RecipeError{"must be an object"};
    ClipLayer layer;
    using Setter = std::function<void(ClipLayer&, const Json&, const std::string&)>;
    // Makes a setter for one float field. The inner lambda captures by copy, because the setters
    // live on in the static map after this call's locals are gone.
    auto real = [](float ClipLayer::*member, float low, float high) -> Setter {
        return [=](ClipLayer& l, const Json& v, const std::string& key) { l.*member = number(v, key, low, high); };
    };
    // Built once, on the first call. Where 0 means "off" but the range starts higher
    // (frequencyEnd, lowpass, lowpassEnd, highpass), the feature is switched off by leaving the
    // key out, not by writing 0.
    static const std::map<std::string, Setter, std::less<>> keys = {
        {"source", [](ClipLayer& l, const Json& v, const std::string&) { l.source = sourceNamed(v); }},
        {"start", real(&ClipLayer::start, 0, 30)},
        {"length", real(&ClipLayer::length, 0.0005f, 30)},
        {"gain", real(&ClipLayer::gain, 0, 4)},
        {"attack", real(&ClipLayer::attack, 0, 10)},
        {"hold", real(&ClipLayer::hold, 0, 30)},
        {"decay", real(&ClipLayer::decay, 0, 30)},
        {"release", real(&ClipLayer::release, 0, 10)},
        {"frequency", real(&ClipLayer::frequency, 1, 20000)},
        {"frequencyEnd", real(&ClipLayer::frequencyEnd, 1, 20000)},
        {"wobbleRate", real(&ClipLayer::wobbleRate, 0, 200)},
        {"wobbleDepth", real(&ClipLayer::wobbleDepth, 0, 0.9f)},
        {"lowpass", real(&ClipLayer::lowpass, 10, 20000)},
        {"lowpassEnd", real(&ClipLayer::lowpassEnd, 10, 20000)},
        {"highpass", real(&ClipLayer::highpass, 10, 20000)},
        {"interval", real(&ClipLayer::interval, 0.001f, 30)},
        {"jitter", real(&ClipLayer::jitter, 0, 1)},
        {"gainStep", real(&ClipLayer::gainStep, 0, 2)},
        {"rate", real(&ClipLayer::rate, 0, 500)},
        {"minGap", real(&ClipLayer::minGap, 0, 10)},
        {"repeat", [](ClipLayer& l, const Json& v, const std::string& key) {
             // The cast drops any fraction: 2.7 gives 2 repeats.
             l.repeat = static_cast<int>(number(v, key, 1, 256));
         }},
        {"seed", [](ClipLayer& l, const Json& v, const std::string& key) {
             l.seed = static_cast<uint32_t>(number(v, key, 0, 1e9f));
         }},
        {"notes", [](ClipLayer& l, const Json& v, const std::string& key) {
             if (!v.is_array()) throw RecipeError{"\"notes\" must be a list of semitones"};
             for (const Json& n : v) l.notes.push_back(number(n, key, -48, 48));
         }},
    };
    for (auto& [key, value] : j.items()) {
        auto it = keys.find(key);
        if (it == keys.end()) throw RecipeError{"unknown key \"" + key + "\""};
        it->second(layer, value, key);
    }
    // The default length of -1 means "to the end of the clip", which would make each of many
    // events ring on over all the later ones. These checks wait until every key is read, since
    // they compare two keys.
    if (layer.rate > 0 && layer.length <= 0) throw RecipeError{"random events (\"rate\") need a \"length\""};
    if (layer.repeat > 1 && layer.length <= 0) throw RecipeError{"repeated events (\"repeat\") need a \"length\""};
    return layer;
}

ClipRecipe readRecipe(const std::string& name, const Json& j) {
    if (!j.is_object()) throw RecipeError{"must be an object"};
    ClipRecipe recipe;
    recipe.name = name;
    for (auto& [key, value] : j.items()) {
        if (key == "length") recipe.length = number(value, key, 0.01f, 30);
        else if (key == "peak") recipe.peak = number(value, key, 0.05f, 1);
        else if (key == "drive") recipe.drive = number(value, key, 0, 10);
        else if (key == "seam") recipe.seam = number(value, key, 0, 5);
        else if (key == "loop") {
            // Comparing with a JSON value that isn't a string is simply false, so "loop": true
            // ends in the error below.
            if (value == "wrap") recipe.loop = ClipRecipe::Loop::Wrap;
            else if (value == "crossfade") recipe.loop = ClipRecipe::Loop::Crossfade;
            else throw RecipeError{"\"loop\" is " + value.dump() + "; it must be \"wrap\" or \"crossfade\""};
        } else if (key == "layers") {
            if (!value.is_array() || value.empty()) throw RecipeError{"\"layers\" must be a list of at least one layer"};
            for (size_t i = 0; i < value.size(); ++i) {
                try {
                    recipe.layers.push_back(readLayer(value[i]));
                } catch (const RecipeError& e) {
                    // Thrown again with the layer's place, counted from 1, in front: a bad gain in
                    // value[0] reads "layer 1: "gain" is 9.0, outside ...". parse() then adds the
                    // clip name.
                    throw RecipeError{"layer " + std::to_string(i + 1) + ": " + e.what};
                }
            }
        } else {
            throw RecipeError{"unknown key \"" + key + "\""};
        }
    }
    // Catches a recipe without the key; an empty list has already been refused above.
    if (recipe.layers.empty()) throw RecipeError{"has no \"layers\""};
    // A seam longer than the clip would have no samples to fold onto. The default seam counts too:
    // a looping clip of 0.05 s must set its own, since 0.1 is too long for it.
    if (recipe.loop != ClipRecipe::Loop::None && recipe.seam > recipe.length)
        throw RecipeError{"\"seam\" is longer than the clip"};
    return recipe;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    // Taken as unsigned char because std::tolower is undefined for negative values, which a plain
    // char may hold for bytes outside ASCII.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

ClipRecipeTable ClipRecipeTable::parse(std::string_view text, const std::string& fileName) {
    ClipRecipeTable table;
    // Logs a problem and counts it, but doesn't stop the parse; the caller decides whether to
    // return or go on.
    auto fail = [&](const std::string& what) {
        Log::error("sound recipes " + fileName + ": " + what);
        ++table.errors_;
    };
    std::string why;
    const std::optional<Json> parsed = JsonText::parse(text, why);
    if (!parsed) {
        fail("not valid JSON (" + why + "); no sounds are made from it");
        return table;
    }
    const Json& root = *parsed;
    if (!root.is_object()) {
        fail("not a JSON object; no sounds are made from it");
        return table;
    }
    // A missing "clips" becomes a null value, which isn't an object and so is reported below.
    // Families are still looked at afterwards, but with no recipes none of them can be kept.
    const Json& clips = root.contains("clips") ? root["clips"] : Json();
    if (!clips.is_object()) {
        fail("\"clips\" must be an object of recipes by clip name");
    } else {
        for (auto& [name, recipe] : clips.items()) {
            try {
                table.recipes_.push_back(readRecipe(name, recipe));
            } catch (const RecipeError& e) {
                fail("clip \"" + name + "\": " + e.what + "; the clip is left out");
            }
        }
    }
    if (root.contains("families")) {
        const Json& families = root["families"];
        // The array test is part of the loop condition, so a value of another type skips the loop
        // and is reported once after it.
        for (size_t i = 0; families.is_array() && i < families.size(); ++i) {
            const Json& f = families[i];
            const std::string where = "family " + std::to_string(i + 1);
            if (!f.is_object() || !f.contains("words") || !f["words"].is_array() || !f.contains("clip") ||
                !f["clip"].is_string()) {
                fail(where + ": needs \"words\" (a list) and \"clip\" (a name)");
                continue;
            }
            ClipFamily family;
            family.clip = f["clip"].get<std::string>();
            for (const Json& w : f["words"])
                if (w.is_string() && !w.get<std::string>().empty()) family.words.push_back(lowerCase(w.get<std::string>()));
            // Words that are empty or not strings were skipped above, so a shorter list means at
            // least one was bad: ["shot", 3] keeps 1 of 2, and the whole family is refused. An
            // empty word must not get through, as it would be found in every name.
            if (family.words.empty() || family.words.size() != f["words"].size()) {
                fail(where + ": \"words\" must be non-empty names");
            } else if (!table.find(family.clip)) {
                fail(where + ": its clip \"" + family.clip + "\" has no recipe");
            } else {
                table.families_.push_back(std::move(family));
            }
        }
        if (!families.is_array()) fail("\"families\" must be a list");
    }
    return table;
}

ClipRecipeTable ClipRecipeTable::loadGameTable() {
    // The full path is put together only for the messages; the loading itself goes by resource
    // name.
    const std::string fileName = (TextResources::root() / (std::string(kResourceName) + ".json")).string();
    auto text = TextResources::load(kResourceName);
    if (!text) {
        Log::error("sound recipes " + fileName + ": missing; the game plays silently");
        ClipRecipeTable empty;
        empty.errors_ = 1;
        return empty;
    }
    return parse(*text, fileName);
}

// Exact and case-sensitive, unlike familyOf(). The pointer leads into recipes_, so it must not
// outlive the table.
const ClipRecipe* ClipRecipeTable::find(std::string_view name) const {
    for (const ClipRecipe& r : recipes_)
        if (r.name == name) return &r;
    return nullptr;
}

// Only the name is lowered here, as parse() has already lowered the words. Table order decides
// between matches: with families "gun" and then "shot", "Gun_Shot" takes the first.
const ClipFamily* ClipRecipeTable::familyOf(std::string_view name) const {
    const std::string lower = lowerCase(name);
    for (const ClipFamily& f : families_)
        for (const std::string& word : f.words)
            if (lower.find(word) != std::string::npos) return &f;
    return nullptr;
}

} // namespace zf
