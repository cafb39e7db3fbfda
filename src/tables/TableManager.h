#pragma once
// Parses the three designer tables once at boot and answers every lookup of the game: named
// constants, climb bands and weighted foothold picks, characters, boost upgrade curves and
// captions in the player's language. Kept for the life of the process; never written after Init.
#include <climits>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/DataTableList.h"
#include "core/MonoSingleton.h"
#include "engine/Random.h"
#include "engine/platform/SystemLanguage.h"
#include "tables/TableConstants.h"
#include "tables/TableContext_Caption.h"
#include "tables/TableContext_Data.h"
#include "tables/TableContext_Sound.h"

class TableManager : public MonoSingleton<TableManager> {
public:
    std::unordered_map<std::string, Constraint_Node> constraintsDict;  // first row of a name wins
    std::map<SystemLanguage, CaptionData> captionDict;
    std::optional<TableContext_Sound> sound_table;
    std::optional<TableContext_Data> data_table;  // absent until loaded
    TableContext_Caption caption_table;
    std::map<int, std::vector<int>> ItemUpgradeNeedCoin;  // boost index → coins per level 1..7
    std::map<int, std::vector<int>> ItemUpgradeValue;     // boost index → effect per level 1..7

    // Persistent; created first in "Main" (a development start) it parses the tables at once.
    void Awake() override;
    // Where each table text was read (a file or a bundle entry), for the log lines; the
    // table's own name where unset.
    std::map<DataTableList, std::string> tableSources;

    // Loads everything from the content bundle; does nothing until boot has obtained it. A
    // table that does not read (an emptied file included), or a data table without the climb's
    // bands and footholds, stops boot as a missing one does: false, with GameManager's reason set.
    bool Init();
    // Parses the three texts and builds every index (Init without the boot check). A text that
    // does not read leaves its table empty (the data and sound tables absent), with a log line.
    // A fingerprint of the three loaded table texts: a replay names the content it was played on.
    uint64_t tablesHash = 0;
    // The answer is the first such fault, or a data table without the climb; empty when none.
    std::string LoadTables(const std::string& captionText, const std::string& dataText, const std::string& soundText,
                           bool buildUpgradeCurves = true);

    const TableContext_Data* GetData() const { return data_table ? &*data_table : nullptr; }
    const std::vector<TableContext_Sound::Node>* GetAllSoundData() const {
        return sound_table ? &sound_table->sound_list : nullptr;
    }

    // Named constants: the value when the name exists with this form; a malformed number gives
    // 0; a missing name or another form gives the default.
    void GetConstraints(const std::string& name, int& result, int defaultValue) const;
    void GetConstraints(const std::string& name, float& result, float defaultValue) const;
    void GetConstraints(const std::string& name, std::string& result, const std::string& defaultValue) const;
    int GetConstraint(IntConstant c) const;
    float GetConstraint(FloatConstant c) const;
    std::string GetConstraint(StringConstant c) const;

    // Captions.
    void SetCaption();
    // The text of `id` in the caption language; the key itself when the language lacks it.
    std::string GetCaption(const std::string& id) const;
    std::string GetCaption(const std::string& id, SystemLanguage captionLanguage) const;

    // The band of foothold row n: the last band from its minimum on, else the first band that
    // covers n; null when none does or the table is empty.
    const SetFootHold_Node* GetSetFootholdNodes(int createTileNumber) const;
    // The main foothold of a group's sequence position (restarting at 1 outside the group's
    // numbers); `nextFootgold_num` gets the position the following row of the group asks for.
    const FootHold_Node* GetFirstFootholdNode(int groupIndex, int foothold_num, int& nextFootgold_num) const;
    const SecondFootHold_Node* GetSecondFootholdNode(int groupIndex, SpawnPosition alreadyPosition) const;
    const ThirdFootHold_Node* GetThirdFootholdNode(int groupIndex,
                                                   const std::vector<SpawnPosition>& alreadyPosition) const;
    const Character_Node* GetCharacterList(int idx) const;

    // The parts of the lookups above without the draw, for checking the tables: the sequence
    // number a row of the group takes when asked for `foothold_num` (and the next one), and every
    // candidate of a group, in list order.
    int FirstFootholdNumber(int groupIndex, int foothold_num, int& nextFootgold_num) const;
    std::vector<const FootHold_Node*> FirstFootholdCandidates(int groupIndex, int foothold_num) const;
    std::vector<const SecondFootHold_Node*> SecondFootholdCandidates(int groupIndex) const;
    std::vector<const ThirdFootHold_Node*> ThirdFootholdCandidates(int groupIndex) const;

    void InitItemUpgradeData();
    int GetItemUpgradeNeedCoin(int index, int level) const;
    int GetItemUpgradeValue(int index, int level) const;

    // The weighted pick: each candidate weighs its rarity; the drawn candidate's `index` then
    // names the result (the first candidate with that index). Null when no weight is left.
    template <typename Node>
    static const Node* PickByRarity(const std::vector<const Node*>& candidates);

private:
    struct FirstGroup {
        int lo = 0;
        int hi = 0;
        std::unordered_map<int, std::vector<const FootHold_Node*>> byNumber;  // list order kept
    };
    void BuildIndexes();
    const std::vector<const FootHold_Node*>* FirstRows(int groupIndex, int foothold_num) const;

    std::unordered_map<int, FirstGroup> firstByGroup_;
    std::unordered_map<int, std::vector<const SecondFootHold_Node*>> secondByGroup_;
    std::unordered_map<int, std::vector<const ThirdFootHold_Node*>> thirdByGroup_;
};

template <typename Node>
const Node* TableManager::PickByRarity(const std::vector<const Node*>& candidates) {
    int64_t total = 0;
    for (const Node* c : candidates) total += c->rarity > 0 ? c->rarity : 0;
    if (total <= 0) return nullptr;
    int64_t r = Random::layout().Range(0, static_cast<int>(total > INT_MAX ? INT_MAX : total));
    const Node* drawn = nullptr;
    for (const Node* c : candidates) {
        if (c->rarity <= 0) continue;
        if (r < c->rarity) {
            drawn = c;
            break;
        }
        r -= c->rarity;
    }
    for (const Node* c : candidates)
        if (c->index == drawn->index) return c;
    return drawn;
}
