#pragma once
// Recipe files of the sound synthesizer: a small "key = value" text format with [sections].
//
//   # comment            key = value            [section name]
//
// Keys before the first section belong to the unnamed global section. `include = other.sfx` pulls in another
// recipe first (a variant overrides only the keys it names).

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace skyhop {

struct RecipeSection {
    std::string kind;                  // "" (global), "layer", "instrument", "pattern"
    std::string name;                  // text after the kind, e.g. "lead" for [instrument lead]
    std::vector<std::pair<std::string, std::string>> entries;  // in file order; repeated keys kept

    std::optional<std::string> Get(const std::string& key) const;  // last value of the key
    double Number(const std::string& key, double fallback) const;
    bool Flag(const std::string& key, bool fallback) const;
    std::string Text(const std::string& key, const std::string& fallback) const;
};

struct Recipe {
    std::vector<RecipeSection> sections;  // sections[0] is the global one
    const RecipeSection& Global() const { return sections.front(); }
};

// Reads a recipe; on failure returns nothing and fills `error`.
std::optional<Recipe> LoadRecipe(const std::string& path, std::string& error);

// Frequency in Hz of a note name such as "A4", "C#5" or "Eb3"; nothing when the text is not a note.
std::optional<double> NoteFrequency(const std::string& name);

}  // namespace skyhop
