#pragma once
// Checks the designer tables the way the game reads them: it walks the climb row by row with the
// game's own lookups (band, group sequence, candidate pools) and considers every outcome of the
// weighted picks. Every problem names the row, stage, band or caption key it is about.
#include <map>
#include <set>
#include <string>
#include <vector>

class TableManager;
struct FootHold_Node;
struct SetFootHold_Node;

class TableChecker {
public:
    // The character's pivot stands this far below its foothold (layout units).
    static constexpr int kPivotBelowFoothold = 27;
    // An automatic jump looks for its target on this many rows from the one it aims at.
    static constexpr int kAutoJumpWindow = 5;
    // A running fever turns the rows below the grounded row + 6 into rainbow footholds, which are
    // never targets; so targets count only from that row up.
    static constexpr int kFeverRainbowRows = 6;
    static constexpr int kMinRowsChecked = 1500;
    // Foothold numbers and the last band's start beyond this are reported instead of walked: the
    // walk covers every row up to them.
    static constexpr int kMaxFootholdNumber = 100000;

    explicit TableChecker(const TableManager& tables) : tables_(tables) {}

    // Caption keys named in a source or template text (string literals of the caption key form).
    void AddCodeText(const std::string& where, const std::string& text);
    void AddCodeKey(const std::string& key, const std::string& where) { codeKeys_[key].insert(where); }

    // The raw texts, so that what the lenient reader would silently drop is reported too: a column
    // no record has (a misspelt key), a value of the wrong type, an enumeration name or number
    // that is no member. Without them only the parsed tables are checked.
    void SetTexts(std::string data, std::string caption, std::string sound);

    // Every problem found, in table order; empty when the tables pass.
    std::vector<std::string> Run();
    int rowsChecked() const { return rowsChecked_; }

private:
    // One row of the climb as the generator would make it, before the draws.
    struct Row {
        int number = 0;
        const SetFootHold_Node* band = nullptr;
        int group = 0;
        int sequence = 0;                         // the group sequence number it takes
        std::vector<const FootHold_Node*> mains;  // every main foothold the draw can give
    };
    void CheckBands();
    void WalkRows();
    void CheckReach(const Row& row);
    void CheckPools(const Row& row);
    void CheckAutoJumps();
    void CheckDeathAnimations();
    void CheckCaptions();
    void CheckTexts();
    std::string Where(const Row& row) const;
    void Problem(std::string text) { problems_.push_back(std::move(text)); }

    const TableManager& tables_;
    std::map<std::string, std::set<std::string>> codeKeys_;
    std::string dataText_, captionText_, soundText_;  // key → where it is used
    std::vector<std::string> problems_;
    std::vector<Row> rows_;
    int rowsChecked_ = 0;
};
