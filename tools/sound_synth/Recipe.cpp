/*
 * Reads sound recipes into sections of key and value pairs and answers typed lookups on them.
 * LoadRecipe creates the global section, lets Parse append the file and its includes to one list,
 * then merges sections of equal kind and name. Overriding rests on order alone: nothing is
 * replaced while reading, and Get searches from the end, so the later value wins. NoteFrequency
 * stands apart and turns note names into Hz.
 */
#include "Recipe.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace skyhop {

namespace {

// Removing \r lets files with Windows line ends parse the same way. A string of blanks gives an
// empty one.
std::string Trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

bool Parse(const std::filesystem::path& path, Recipe& recipe, std::string& error, int depth) {
    // The top file has depth 0, so five nested levels are allowed. A file that includes itself
    // ends here with an error instead of recursing forever.
    if (depth > 4) {
        error = path.string() + ": includes nest too deep";
        return false;
    }
    std::ifstream in(path);
    if (!in) {
        error = "cannot read " + path.string();
        return false;
    }
    std::string line;
    int lineNo = 0;
    size_t current = 0;  // keys of this file go to the global section until it opens one of its own
    while (std::getline(in, line)) {
        ++lineNo;
        // '#' starts a comment at the line start or after a space; inside a token it is a sharp (F#5).
        for (size_t i = 0; i < line.size(); ++i)
            if (line[i] == '#' && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t')) {
                line.resize(i);
                break;
            }
        line = Trim(line);
        if (line.empty()) continue;
        if (line.front() == '[') {
            if (line.back() != ']') {
                error = path.string() + ":" + std::to_string(lineNo) + ": unclosed section";
                return false;
            }
            // The brackets are cut off, the first word becomes the kind and the rest the name:
            // "[instrument lead]" gives "instrument" and "lead".
            std::istringstream head(line.substr(1, line.size() - 2));
            RecipeSection s;
            head >> s.kind;
            std::getline(head, s.name);
            s.name = Trim(s.name);
            recipe.sections.push_back(std::move(s));
            current = recipe.sections.size() - 1;
            continue;
        }
        // The line is split at the first '=', so a value may itself contain one.
        const auto eq = line.find('=');
        if (eq == std::string::npos) {
            error = path.string() + ":" + std::to_string(lineNo) + ": expected key = value";
            return false;
        }
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        // Includes work only before the file's first section; after that the key is stored like
        // any other. The path is relative to the including file. The included entries land at this
        // point, so keys written below the include override them and keys above it do not.
        if (key == "include" && current == 0) {
            if (!Parse(path.parent_path() / value, recipe, error, depth + 1)) return false;
            continue;
        }
        // The section is found by index because an include can grow the vector, which would leave
        // a kept reference dangling.
        recipe.sections[current].entries.emplace_back(key, value);
    }
    return true;
}

}  // namespace

std::optional<std::string> RecipeSection::Get(const std::string& key) const {
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (it->first == key) return it->second;
    return std::nullopt;
}

double RecipeSection::Number(const std::string& key, double fallback) const {
    const auto v = Get(key);
    if (!v) return fallback;
    try {
        // stod reads the leading number and ignores what follows, so "0.5s" gives 0.5. Text
        // without a number throws and yields the fallback.
        return std::stod(*v);
    } catch (...) {
        return fallback;
    }
}

bool RecipeSection::Flag(const std::string& key, bool fallback) const {
    const auto v = Get(key);
    if (!v) return fallback;
    // The fallback serves only a missing key; any other text, such as "on", counts as false.
    return *v == "true" || *v == "yes" || *v == "1";
}

std::string RecipeSection::Text(const std::string& key, const std::string& fallback) const {
    return Get(key).value_or(fallback);
}

std::optional<Recipe> LoadRecipe(const std::string& path, std::string& error) {
    Recipe r;
    // Parse writes to sections[0] before any header is seen, so the global section must exist
    // first.
    r.sections.push_back({});
    if (!Parse(path, r, error, 0)) return std::nullopt;
    // An included file may have opened sections; merge sections of the same kind and name so a variant
    // overrides keys of its base instead of adding a second layer.
    Recipe merged;
    // With gain = 0.5 in a base [instrument lead] and gain = 0.8 in the variant's, the merged
    // section holds both and Get returns 0.8. Unnamed layers are exempt and stay separate. The
    // global section comes first and so remains sections[0].
    for (auto& s : r.sections) {
        RecipeSection* target = nullptr;
        for (auto& m : merged.sections)
            if (m.kind == s.kind && m.name == s.name && (s.kind != "layer" || !s.name.empty())) target = &m;
        if (target == nullptr || merged.sections.empty()) {
            merged.sections.push_back(s);
        } else {
            for (auto& e : s.entries) target->entries.push_back(e);
        }
    }
    return merged;
}

std::optional<double> NoteFrequency(const std::string& name) {
    if (name.size() < 2) return std::nullopt;
    // Semitones above C, the note where an octave number begins, indexed by letter from A.
    static const int kSemis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    if (letter < 'A' || letter > 'G') return std::nullopt;
    int semi = kSemis[letter - 'A'];
    size_t i = 1;
    if (name[i] == '#') { ++semi; ++i; }
    else if (name[i] == 'b') { --semi; ++i; }
    if (i >= name.size()) return std::nullopt;
    int octave = 0;
    try {
        size_t used = 0;
        octave = std::stoi(name.substr(i), &used);
        // The octave must use up the rest of the text, so "A4x" is refused.
        if (used != name.size() - i) return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
    // A4 gives (4 + 1) * 12 + 9 = 69 and so exactly 440 Hz; C#5 gives 73, about 554.37 Hz. A flat
    // may step below its octave: Cb4 is 59, the same as B3.
    const int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

}  // namespace skyhop
