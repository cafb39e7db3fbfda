/*
 * Turns three table texts into typed tables and lookup indexes, then answers lookups from them.
 * Awake (a direct start in "Main") or Init (boot) fetches the texts and hands them to LoadTables,
 * which parses them, fingerprints them and rebuilds the dictionaries and group indexes. The
 * foothold indexes hold pointers into the rows of data_table, so they must be rebuilt whenever
 * that table is replaced. Foothold lookups narrow a group to its candidates and leave the weighted
 * draw to PickByRarity. Lookups that find nothing answer with null, 0, the caller's default or the
 * caption id.
 */
#include "tables/TableManager.h"

#include <algorithm>
#include <limits>

#include "core/AssetBundleManager.h"
#include "core/Culture.h"
#include "core/GameManager.h"
#include "core/KpJson.h"
#include "core/KpUtil.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace {
// The caption dictionaries in building order, with the column each reads.
struct CaptionColumn {
    SystemLanguage language;
    std::string Caption_Node::*column;
};
// SetCaption builds one dictionary per entry, so a language without an entry here has no captions
// and its lookups return the id. Both Chinese entries read the same column.
const CaptionColumn kCaptionColumns[] = {
    {SystemLanguage::English, &Caption_Node::caption_en},
    {SystemLanguage::Korean, &Caption_Node::caption_kr},
    {SystemLanguage::Portuguese, &Caption_Node::caption_pt},
    {SystemLanguage::Spanish, &Caption_Node::caption_sp},
    {SystemLanguage::French, &Caption_Node::caption_fr},
    {SystemLanguage::German, &Caption_Node::caption_de},
    {SystemLanguage::Japanese, &Caption_Node::caption_jp},
    {SystemLanguage::ChineseSimplified, &Caption_Node::caption_cn},
    {SystemLanguage::ChineseTraditional, &Caption_Node::caption_cn},
    {SystemLanguage::Polish, &Caption_Node::caption_pl},
    {SystemLanguage::Indonesian, &Caption_Node::caption_idn},
};

// needCoin and value run in parallel: element 0 belongs to level 1, so a curve needs the same
// length in both.
struct UpgradeCurve {
    int index;
    std::vector<int> needCoin;
    std::vector<int> value;
};
const UpgradeCurve kUpgradeCurves[] = {
    {1, {0, 120, 240, 480, 960, 1920, 3840}, {5, 10, 15, 20, 25, 30, 40}},
    {2, {0, 0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1, 2}},
    {3, {0, 70, 140, 240, 480, 960, 1920}, {5, 10, 15, 20, 25, 30, 40}},
    {4, {0, 100, 200, 400, 800, 1600, 3200}, {5, 10, 15, 20, 25, 30, 35}},
    {5, {0, 50, 100, 200, 400, 800, 1600}, {5, 6, 7, 8, 9, 10, 15}},
    {6, {0, 150, 300, 600, 1200, 2400, 4800}, {1, 2, 3, 4, 5, 6, 7}},
    {7, {0, 200, 400, 800, 1600, 3200, 6400}, {10, 11, 12, 13, 14, 15, 20}},
};

// Gives true when the text was read, even if some members were skipped with a warning; only an
// unreadable text gives false.
template <typename Record>
bool ParseTable(const std::string& text, Record& out, const std::string& source) {
    // Starts from defaults, so a reload into a used record, as with caption_table, keeps nothing
    // of the earlier content.
    out = Record{};
    kp::SkipList skipped;
    if (KpJson::Deserialize(text, out, &skipped)) {
        if (!skipped.empty())
            LOG_WARN("tables: {} read with members skipped (wrong type or out of range): {}", source,
                     kp::JoinSkipped(skipped));
        return true;
    }
    // Drops whatever a failed read may have put into the record, so callers see an empty table and
    // not half of one.
    out = Record{};
    LOG_ERROR("tables: {} is not a readable table text; it stays empty", source);
    return false;
}

// Levels count from 1. With the coin curves, index 1 and level 3 read element 2, which is 240;
// level 0, level 8 or an unknown index gives 0. Testing level < 1 first also keeps a negative
// level from becoming a huge size_t.
int LevelValue(const std::map<int, std::vector<int>>& curves, int index, int level) {
    auto it = curves.find(index);
    if (level < 1 || it == curves.end() || static_cast<size_t>(level) > it->second.size()) return 0;
    return it->second[static_cast<size_t>(level - 1)];
}
}  // namespace

void TableManager::Awake() {
    // Comes before the early return because the object has to outlive scene changes in every
    // start, not just the development one.
    GameObject::DontDestroyOnLoad(&gameObject());
    if (World::Get().activeScene().name != "Main" || data_table) return;
    // A development start straight into "Main": the tables come from wherever the bundle manager
    // finds them, the installed folder when nothing was obtained yet.
    AssetBundleManager* bundles = AssetBundleManager::Instance();
    if (bundles->assetBundleTableDict.empty()) bundles->LoadLocalTables();
    LOG_INFO("tables: development start in \"Main\"");
    // The returned fault is ignored, so a bad table does not stop this start. Passing false leaves
    // the upgrade maps untouched; they answer 0 until InitItemUpgradeData has run.
    LoadTables(bundles->GetTextAsset(DataTableList::DT_QH_Caption_xlsx).value_or(""),
               bundles->GetTextAsset(DataTableList::DT_QH_Datas_xlsx).value_or(""),
               bundles->GetTextAsset(DataTableList::DT_QH_Sound_xlsx).value_or(""), false);
}

bool TableManager::Init() {
    // True here means "nothing to stop boot for", not "tables loaded": before the bundle is ready
    // the call changes nothing.
    if (!GameManager::Exists() || !GameManager::Instance()->IsAssetBundleInit()) return true;
    const AssetBundleManager* bundles = AssetBundleManager::Instance();
    // Must precede LoadTables, which takes the names in its log lines and fault texts from this
    // map.
    tableSources = bundles->tableSourceDict;
    const std::string fault = LoadTables(bundles->GetTextAsset(DataTableList::DT_QH_Caption_xlsx).value_or(""),
                                         bundles->GetTextAsset(DataTableList::DT_QH_Datas_xlsx).value_or(""),
                                         bundles->GetTextAsset(DataTableList::DT_QH_Sound_xlsx).value_or(""), true);
    if (fault.empty()) return true;
    // A table without its rows boots into a climb that cannot be played: stop as for a missing one.
    GameManager::bootStopReason = fault;
    LOG_ERROR("boot stopped: {}", fault);
    return false;
}

std::string TableManager::LoadTables(const std::string& captionText, const std::string& dataText,
                                     const std::string& soundText, bool buildUpgradeCurves) {
    const auto source = [this](DataTableList t) {
        auto it = tableSources.find(t);
        return it != tableSources.end() && !it->second.empty() ? it->second : DataTableAssetName(t);
    };
    std::string fault;
    // Keeps the first fault only. The order of the checks below therefore decides what is
    // reported: sound, then data, then captions.
    const auto note = [&fault](std::string what) {
        if (fault.empty()) fault = std::move(what);
    };
    // FNV-1a over the three texts, each closed by a NUL so moving bytes between them shows.
    uint64_t hash = 0xcbf29ce484222325ull;
    // The order caption, data, sound is part of the fingerprint, and the raw bytes are hashed, not
    // the parsed rows. Reordering the texts, or changing just their whitespace, gives another
    // value for the same content.
    for (const std::string* text : {&captionText, &dataText, &soundText}) {
        for (unsigned char c : *text) hash = (hash ^ c) * 0x100000001b3ull;
        // XOR with 0 changes nothing; the extra multiplication is what marks the end of a text.
        // Without it "ab" followed by "c" would hash like "a" followed by "bc".
        hash = (hash ^ 0u) * 0x100000001b3ull;
    }
    tablesHash = hash;
    // Parsed into a local first, so the optional member is filled only after a successful read and
    // is absent otherwise.
    TableContext_Sound sound;
    if (ParseTable(soundText, sound, source(DataTableList::DT_QH_Sound_xlsx)))
        sound_table = std::move(sound);
    else
        sound_table.reset();
    if (!sound_table) note(source(DataTableList::DT_QH_Sound_xlsx) + " is not a readable table text");
    // Replacing or resetting data_table frees the old rows. On a second load the group indexes,
    // and any node pointer a caller kept, dangle from here on; no foothold lookup may run before
    // BuildIndexes has finished.
    TableContext_Data data;
    if (ParseTable(dataText, data, source(DataTableList::DT_QH_Datas_xlsx)))
        data_table = std::move(data);
    else
        data_table.reset();
    // At most one data fault is noted. A table that reads but lacks bands or footholds stays
    // loaded; the fault text alone tells the caller.
    if (!data_table) note(source(DataTableList::DT_QH_Datas_xlsx) + " is not a readable table text");
    else if (data_table->set_foothold_list.empty())
        note(source(DataTableList::DT_QH_Datas_xlsx) + " holds no climb bands (set_foothold_list)");
    else if (data_table->foothold_list.empty())
        note(source(DataTableList::DT_QH_Datas_xlsx) + " holds no footholds (foothold_list)");
    if (!ParseTable(captionText, caption_table, source(DataTableList::DT_QH_Caption_xlsx)))
        note(source(DataTableList::DT_QH_Caption_xlsx) + " is not a readable table text");

    // Rows are copied into the dictionary, so constants do not depend on the storage of
    // data_table. Clearing comes first because try_emplace would otherwise keep the values of an
    // earlier load.
    constraintsDict.clear();
    if (data_table)
        for (const Constraint_Node& row : data_table->constraint_list) constraintsDict.try_emplace(row.constraint_name, row);
    SetCaption();
    BuildIndexes();
    if (buildUpgradeCurves) InitItemUpgradeData();
    LOG_INFO("tables: {} constants, {} bands, {} characters, {} captions, {} sounds", constraintsDict.size(),
             data_table ? data_table->set_foothold_list.size() : 0, data_table ? data_table->character_list.size() : 0,
             caption_table.caption_all.size(), sound_table ? sound_table->sound_list.size() : 0);
    return fault;
}

// Groups the foothold rows by gidx, as pointers into the vectors of data_table. Adding rows to
// those vectors can move them, so this has to run again after such a change. The indexes are
// cleared before the check for a missing table, which leaves no pointers to old rows behind.
void TableManager::BuildIndexes() {
    firstByGroup_.clear();
    secondByGroup_.clear();
    thirdByGroup_.clear();
    if (!data_table) return;
    for (const FootHold_Node& row : data_table->foothold_list) {
        auto [it, fresh] = firstByGroup_.try_emplace(row.gidx);
        FirstGroup& g = it->second;
        // lo and hi default to 0, so the first row has to set both. Otherwise a group numbered 5
        // to 8 would get 0 as its lowest number.
        if (fresh) g.lo = g.hi = row.foothold_num;
        g.lo = std::min(g.lo, row.foothold_num);
        g.hi = std::max(g.hi, row.foothold_num);
        g.byNumber[row.foothold_num].push_back(&row);
    }
    for (const SecondFootHold_Node& row : data_table->foothold_list_2nd) secondByGroup_[row.gidx].push_back(&row);
    for (const ThirdFootHold_Node& row : data_table->foothold_list_3rd) thirdByGroup_[row.gidx].push_back(&row);
}

void TableManager::GetConstraints(const std::string& name, int& result, int defaultValue) const {
    auto it = constraintsDict.find(name);
    if (it == constraintsDict.end() || it->second.value_type != ValueType::TYPE_INT) {
        result = defaultValue;
        return;
    }
    // Digits with an optional sign only: what does not read (or does not fit) is 0.
    const auto v = Culture::ParseInteger(it->second.const_value);
    // A comma is refused explicitly: "1,000" gives 0, not 1000. The test of v stands first because
    // *v may be read only when there is a value.
    const bool fits = v && it->second.const_value.find(',') == std::string::npos &&
                      *v >= std::numeric_limits<int>::min() && *v <= std::numeric_limits<int>::max();
    result = fits ? static_cast<int>(*v) : 0;
}

void TableManager::GetConstraints(const std::string& name, float& result, float defaultValue) const {
    auto it = constraintsDict.find(name);
    // The form must match exactly: a TYPE_INT row asked for as a float gives the default and is
    // not converted.
    if (it == constraintsDict.end() || it->second.value_type != ValueType::TYPE_FLOAT) {
        result = defaultValue;
        return;
    }
    const auto v = Culture::ParseFloat(it->second.const_value);
    result = v.value_or(0.0f);
}

void TableManager::GetConstraints(const std::string& name, std::string& result, const std::string& defaultValue) const {
    auto it = constraintsDict.find(name);
    result = it != constraintsDict.end() && it->second.value_type == ValueType::TYPE_STRING ? it->second.const_value
                                                                                           : defaultValue;
}

// The constant carries its own default, so callers of this form need not repeat it.
int TableManager::GetConstraint(IntConstant c) const {
    int v = 0;
    GetConstraints(std::string(c.name), v, c.defaultValue);
    return v;
}

float TableManager::GetConstraint(FloatConstant c) const {
    float v = 0.0f;
    GetConstraints(std::string(c.name), v, c.defaultValue);
    return v;
}

std::string TableManager::GetConstraint(StringConstant c) const {
    std::string v;
    GetConstraints(std::string(c.name), v, std::string(c.defaultValue));
    return v;
}

// Reads caption_table, so it must run after that is parsed. The first row of a repeated id wins.
// An empty cell is stored like any other, so its lookup returns empty text and not the id. An
// empty table creates no language entries at all.
void TableManager::SetCaption() {
    captionDict.clear();
    for (const Caption_Node& row : caption_table.caption_all)
        for (const CaptionColumn& col : kCaptionColumns)
            captionDict[col.language].dict.try_emplace(row.caption_id, row.*(col.column));
}

// The language is asked for on each call; since all languages are already built, a change needs no
// rebuild.
std::string TableManager::GetCaption(const std::string& id) const { return GetCaption(id, KpUtil::GetCaptionLanguage()); }

std::string TableManager::GetCaption(const std::string& id, SystemLanguage captionLanguage) const {
    auto lang = captionDict.find(captionLanguage);
    if (lang == captionDict.end()) return id;  // no caption table loaded
    auto it = lang->second.dict.find(id);
    return it == lang->second.dict.end() ? id : it->second;
}

const SetFootHold_Node* TableManager::GetSetFootholdNodes(int n) const {
    if (!data_table || data_table->set_foothold_list.empty()) return nullptr;
    const auto& bands = data_table->set_foothold_list;
    // Tested before the others, so the last band is open-ended and its tile_count_max has no
    // effect. With bands 0 to 9 and 10 to 19, row 50 still gets the second one.
    if (n >= bands.back().tile_count_min) return &bands.back();
    for (const SetFootHold_Node& band : bands)
        if (band.tile_count_min <= n && n <= band.tile_count_max) return &band;
    return nullptr;
}

int TableManager::FirstFootholdNumber(int groupIndex, int foothold_num, int& next) const {
    auto g = firstByGroup_.find(groupIndex);
    // A missing group gets an inverted range, which sends the request to number 1 with 1 as the
    // next.
    const int lo = g == firstByGroup_.end() ? std::numeric_limits<int>::max() : g->second.lo;
    const int hi = g == firstByGroup_.end() ? std::numeric_limits<int>::min() : g->second.hi;
    // The restart goes to 1, not to lo. For numbers 1 to 4, asking for 4 gives 4 with next 1, and
    // asking for 5 gives 1 with next 2. A group with a single number is always asked for 1.
    if (hi < foothold_num || lo == hi || foothold_num < lo) foothold_num = 1;
    next = hi < foothold_num + 1 ? 1 : foothold_num + 1;
    return foothold_num;
}

// Points into the index without copying, so the result holds only until the next BuildIndexes.
const std::vector<const FootHold_Node*>* TableManager::FirstRows(int groupIndex, int foothold_num) const {
    auto g = firstByGroup_.find(groupIndex);
    if (g == firstByGroup_.end()) return nullptr;
    auto rows = g->second.byNumber.find(foothold_num);
    return rows == g->second.byNumber.end() ? nullptr : &rows->second;
}

std::vector<const FootHold_Node*> TableManager::FirstFootholdCandidates(int groupIndex, int foothold_num) const {
    const auto* rows = FirstRows(groupIndex, foothold_num);
    return rows ? *rows : std::vector<const FootHold_Node*>{};
}

std::vector<const SecondFootHold_Node*> TableManager::SecondFootholdCandidates(int groupIndex) const {
    auto g = secondByGroup_.find(groupIndex);
    return g == secondByGroup_.end() ? std::vector<const SecondFootHold_Node*>{} : g->second;
}

std::vector<const ThirdFootHold_Node*> TableManager::ThirdFootholdCandidates(int groupIndex) const {
    auto g = thirdByGroup_.find(groupIndex);
    return g == thirdByGroup_.end() ? std::vector<const ThirdFootHold_Node*>{} : g->second;
}

const FootHold_Node* TableManager::GetFirstFootholdNode(int groupIndex, int foothold_num, int& next) const {
    if (!data_table || data_table->foothold_list.empty()) return nullptr;
    // Sets next even when no row is found afterwards; the return above, for a missing or empty
    // table, leaves it untouched.
    foothold_num = FirstFootholdNumber(groupIndex, foothold_num, next);
    const auto* rows = FirstRows(groupIndex, foothold_num);
    if (!rows || rows->empty()) return nullptr;
    // A lone row is returned without a draw, even with rarity 0. Giving it a sibling adds a draw
    // from the layout random stream and so shifts the picks that follow.
    if (rows->size() == 1) return rows->front();
    const FootHold_Node* pick = PickByRarity(*rows);
    if (!pick) LOG_ERROR("tables: group {} number {}: every first-foothold candidate has rarity 0", groupIndex, foothold_num);
    return pick;
}

// Filters out the position already used before weighing, so the remaining rarities share the whole
// chance: if 50 is removed from 50, 30 and 20, the others weigh 30 and 20 out of 50. Unlike the
// first foothold, a single remaining row still goes through the draw, and with rarity 0 it gives
// null.
const SecondFootHold_Node* TableManager::GetSecondFootholdNode(int groupIndex, SpawnPosition alreadyPosition) const {
    auto g = secondByGroup_.find(groupIndex);
    if (g == secondByGroup_.end()) return nullptr;
    std::vector<const SecondFootHold_Node*> left;
    for (const SecondFootHold_Node* c : g->second)
        if (c->spawn_pos != alreadyPosition) left.push_back(c);
    if (left.empty()) return nullptr;
    const SecondFootHold_Node* pick = PickByRarity(left);
    if (!pick) LOG_ERROR("tables: group {}: every second-foothold candidate left has rarity 0", groupIndex);
    return pick;
}

const ThirdFootHold_Node* TableManager::GetThirdFootholdNode(int groupIndex,
                                                             const std::vector<SpawnPosition>& taken) const {
    auto g = thirdByGroup_.find(groupIndex);
    if (g == thirdByGroup_.end()) return nullptr;
    std::vector<const ThirdFootHold_Node*> left;
    for (const ThirdFootHold_Node* c : g->second)
        if (std::find(taken.begin(), taken.end(), c->spawn_pos) == taken.end()) left.push_back(c);
    // Having no free position left is an ordinary null without a log line; only candidates that
    // all lack weight are logged.
    if (left.empty()) return nullptr;
    const ThirdFootHold_Node* pick = PickByRarity(left);
    if (!pick) LOG_ERROR("tables: group {}: every third-foothold candidate left has rarity 0", groupIndex);
    return pick;
}

// Scans in list order, so the first row with a repeated idx wins. The pointer is valid until
// data_table is replaced.
const Character_Node* TableManager::GetCharacterList(int idx) const {
    if (!data_table) return nullptr;
    for (const Character_Node& row : data_table->character_list)
        if (row.idx == idx) return &row;
    return nullptr;
}

// Depends on none of the parsed tables, only on the constants above, and can be repeated without
// harm.
void TableManager::InitItemUpgradeData() {
    ItemUpgradeNeedCoin.clear();
    ItemUpgradeValue.clear();
    for (const UpgradeCurve& c : kUpgradeCurves) {
        ItemUpgradeNeedCoin[c.index] = c.needCoin;
        ItemUpgradeValue[c.index] = c.value;
    }
}

// A result of 0 is ambiguous: level 1 costs 0 in every curve, and an unknown index or level gives
// 0 as well.
int TableManager::GetItemUpgradeNeedCoin(int index, int level) const { return LevelValue(ItemUpgradeNeedCoin, index, level); }

// No curve holds 0 as a value, so here 0 means that the index or level is out of range or the
// curves are not built yet.
int TableManager::GetItemUpgradeValue(int index, int level) const { return LevelValue(ItemUpgradeValue, index, level); }
