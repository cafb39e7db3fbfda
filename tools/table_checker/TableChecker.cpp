/*
 * Turns the parsed tables, the optional raw table texts and the collected caption keys into one
 * list of problem messages. Run drives everything: it checks the raw texts first, then walks the
 * rows, storing each usable one in rows_ with the main footholds that can be drawn there. The
 * automatic jump check reads those stored rows, so it has to come after the walk. Caption checks
 * need only the caption table and the keys, and therefore run even when the data table is absent.
 * The texts and code keys must be handed over before Run, which clears its earlier problems and
 * rows but keeps both inputs.
 */
#include "TableChecker.h"

#include <algorithm>
#include <regex>

#include "core/KpJson.h"
#include "tables/TableManager.h"

namespace {
// Compares by range, so it relies on plate_wood1 to plate_wood6 standing next to each other in the
// enumeration; a member inserted between them would count as wood.
bool IsWood(Property p) { return p >= Property::plate_wood1 && p <= Property::plate_wood6; }

// What an automatic jump may land on.
bool IsJumpTarget(Property p) {
    return IsWood(p) || p == Property::plate_brokenwood || p == Property::plate_trampoline ||
           p == Property::plate_spring || p == Property::plate_timeup;
}

// False for an empty pool as well, so callers that accept an empty pool test for emptiness first.
template <typename Node>
bool HasWeight(const std::vector<const Node*>& pool) {
    return std::any_of(pool.begin(), pool.end(), [](const Node* n) { return n->rarity > 0; });
}

// Keeps the pool's order and drops entries whose rarity is zero or negative; the result may be
// empty.
template <typename Node>
std::vector<const Node*> Drawable(const std::vector<const Node*>& pool) {
    std::vector<const Node*> out;
    for (const Node* n : pool)
        if (n->rarity > 0) out.push_back(n);
    return out;
}

const char* SideName(SpawnPosition s) {
    switch (s) {
        case SpawnPosition::LEFT: return "LEFT";
        case SpawnPosition::RIGHT: return "RIGHT";
        case SpawnPosition::CENTER: return "CENTER";
    }
    // Reached only by a value outside the three sides, so a message can still be built from a bad
    // row.
    return "?";
}

// Caption keys that screens name in code and templates: a category word and four digits ("etc" takes
// three). Shorter digit runs are stems that code completes at run time. "boost_" is left out: the
// same form names the boost icon sprites; boost captions are checked through the boost rows.
const std::regex kKeyLiteral(
    "\"((?:(?:lobby|warning|btn|fever|questname|itemname|pushdesc|pushname|tutorial|error|chestodd|share|adgacha|"
    "inappprice|inapptitlename|inappdecname)_[0-9]{4})|etc_[0-9]{3}|ADWarning_[0-9]{2})\"");

// Pairs a language name for the messages with a pointer to the member holding its text, so that
// one loop can test every language.
struct Column {
    const char* language;
    std::string Caption_Node::*text;
};
// A language is checked only if it has an entry here, and missing languages are listed in this
// order.
const Column kColumns[] = {
    {"English", &Caption_Node::caption_en},    {"Korean", &Caption_Node::caption_kr},
    {"Portuguese", &Caption_Node::caption_pt}, {"Spanish", &Caption_Node::caption_sp},
    {"French", &Caption_Node::caption_fr},     {"German", &Caption_Node::caption_de},
    {"Japanese", &Caption_Node::caption_jp},   {"Chinese", &Caption_Node::caption_cn},
    {"Polish", &Caption_Node::caption_pl},     {"Indonesian", &Caption_Node::caption_idn},
};
// Reports what the lenient reader would skip without a word.
class StrictReader {
public:
    explicit StrictReader(std::vector<std::string>& problems) : problems_(problems) {}

    // Picks the check from the member's C++ type at compile time and calls itself for list
    // elements and Record for nested records. `where` grows on the way down, so a message carries
    // the full path to the value.
    template <typename T>
    void Value(const KpDoc& j, const std::string& where) {
        if constexpr (std::is_enum_v<T>) {
            // A string passes only as a member's name. The number test below leaves strings out,
            // so a number written in quotes is reported even if IntegerOf could read it.
            if (j.is_string() && kp::EnumFromName<T>(j.get_ref<const std::string&>())) return;
            if (auto n = kp::IntegerOf(j); n && !j.is_string())
                for (const auto& [value, name] : KpEnumNamesOf(static_cast<T*>(nullptr)))
                    if (static_cast<int64_t>(value) == *n) return;
            problems_.push_back(where + ": " + j.dump() + " is no member of its enumeration");
        } else if constexpr (kp::IsVector<T>::value) {
            if (!j.is_array()) {
                problems_.push_back(where + ": not a list");
                return;
            }
            // A bad element does not stop the loop; each one is checked under its own position,
            // such as "[3]".
            for (size_t i = 0; i < j.size(); ++i) Value<typename T::value_type>(j[i], where + "[" + std::to_string(i) + "]");
        } else if constexpr (kp::Record<T>) {
            Record<T>(j, where, true);
        } else {
            // The value is read into a throwaway object, because only the success of the
            // conversion matters.
            T probe{};
            if (!kp::FromDoc(j, probe)) problems_.push_back(where + ": " + j.dump() + " is of the wrong type");
        }
    }

    // A record's keys must all name a member (the root may carry lists of its own).
    template <typename T>
    void Record(const KpDoc& j, const std::string& where, bool knownKeysOnly) {
        if (!j.is_object()) {
            problems_.push_back(where + ": not an object");
            return;
        }
        // The first identifying column found is added to the path, as in "(index 12)", so a row
        // can be located without counting list entries.
        std::string label = where;
        for (const char* id : {"index", "idx", "caption_id", "constraint_name", "sound_name"})
            if (const KpDoc* v = kp::FindKey(j, id)) {
                label += " (" + std::string(id) + " " + (v->is_string() ? v->get<std::string>() : v->dump()) + ")";
                break;
            }
        // Expands over the record's member list, calling one lambda per member so that each gets
        // its own type M. A member whose key is absent is passed over without a problem.
        std::apply(
            [&](const auto&... m) {
                ((void)[&] {
                    using M = std::remove_reference_t<decltype(std::declval<T&>().*(m.ptr))>;
                    if (const KpDoc* v = kp::FindKey(j, m.name)) Value<M>(*v, label + "." + m.name);
                }(),
                 ...);
            },
            KpMembersOf(static_cast<const T*>(nullptr)));
        if (!knownKeysOnly) return;
        // The reverse direction: each key in the text must match some member. Case is ignored, so
        // a key that differs only in capitals is accepted.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            std::apply([&](const auto&... m) { ((known = known || kp::EqualsNoCase(it.key(), m.name)), ...); },
                       KpMembersOf(static_cast<const T*>(nullptr)));
            if (!known) problems_.push_back(label + ": unknown column '" + it.key() + "'");
        }
    }

private:
    std::vector<std::string>& problems_;
};

template <typename Root>
void CheckText(const std::string& text, const char* name, std::vector<std::string>& problems) {
    // With exceptions switched off, malformed JSON gives a discarded document, which the next test
    // turns into a problem instead of ending the run.
    const KpDoc doc = KpDoc::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        problems.push_back(std::string(name) + ": not a JSON object");
        return;
    }
    StrictReader(problems).Record<Root>(doc, name, false);
}
}  // namespace

void TableChecker::SetTexts(std::string data, std::string caption, std::string sound) {
    dataText_ = std::move(data);
    captionText_ = std::move(caption);
    soundText_ = std::move(sound);
}

// Each text is optional on its own: an empty one skips its check and leaves the other two
// unaffected.
void TableChecker::CheckTexts() {
    if (!dataText_.empty()) CheckText<TableContext_Data>(dataText_, "DT_QH_Datas", problems_);
    if (!captionText_.empty()) CheckText<TableContext_Caption>(captionText_, "DT_QH_Caption", problems_);
    if (!soundText_.empty()) CheckText<TableContext_Sound>(soundText_, "DT_QH_Sound", problems_);
}

// Capture group 1 is the key without its quotes. The pattern includes both quotes, so the whole
// literal must be a key: "lobby_0012" is taken, while "lobby_00" and "lobby_00123" are not.
void TableChecker::AddCodeText(const std::string& where, const std::string& text) {
    for (auto it = std::sregex_iterator(text.begin(), text.end(), kKeyLiteral); it != std::sregex_iterator(); ++it)
        AddCodeKey((*it)[1].str(), where);
}

std::vector<std::string> TableChecker::Run() {
    problems_.clear();
    rows_.clear();
    CheckTexts();
    if (!tables_.GetData()) {
        Problem("the data table is missing or unreadable");
        // The keys collected from code can still be compared with the caption table here; the
        // other checks would dereference the missing data.
        CheckCaptions();
        return problems_;
    }
    CheckBands();
    WalkRows();
    CheckAutoJumps();
    CheckDeathAnimations();
    CheckCaptions();
    return problems_;
}

// Reads through row.band, so the row must already have its band.
std::string TableChecker::Where(const Row& row) const {
    return "row " + std::to_string(row.number) + " (stage " + std::to_string(row.band->stage) + ", band " +
           std::to_string(row.band->tile_count_min) + "-" + std::to_string(row.band->tile_count_max) + ", group " +
           std::to_string(row.group) + ", number " + std::to_string(row.sequence) + ")";
}

// A band whose two ends are equal is valid and covers a single row.
void TableChecker::CheckBands() {
    const auto& bands = tables_.GetData()->set_foothold_list;
    if (bands.empty()) Problem("set_foothold_list is empty: no row has a band");
    for (const SetFootHold_Node& b : bands)
        if (b.tile_count_min > b.tile_count_max)
            Problem("band " + std::to_string(b.tile_count_min) + "-" + std::to_string(b.tile_count_max) +
                    ": tile_count_min is above tile_count_max");
}

// Makes two passes: the first bounds the length of the walk, the second builds the rows. An empty
// band list returns quietly because CheckBands has already reported it.
void TableChecker::WalkRows() {
    const TableContext_Data& data = *tables_.GetData();
    if (data.set_foothold_list.empty()) return;
    int longest = 1;
    bool outOfRange = false;
    for (size_t i = 0; i < data.foothold_list.size(); ++i) {
        const FootHold_Node& f = data.foothold_list[i];
        if (f.foothold_num > kMaxFootholdNumber) {
            Problem("foothold_list[" + std::to_string(i) + "] (index " + std::to_string(f.index) +
                    ").foothold_num: " + std::to_string(f.foothold_num) + " is out of range (at most " +
                    std::to_string(kMaxFootholdNumber) + ")");
            outOfRange = true;
            continue;
        }
        longest = std::max(longest, f.foothold_num);
    }
    const int lastMin = data.set_foothold_list.back().tile_count_min;
    if (lastMin > kMaxFootholdNumber) {
        Problem("set_foothold_list[" + std::to_string(data.set_foothold_list.size() - 1) + "].tile_count_min: " +
                std::to_string(lastMin) + " is out of range (at most " + std::to_string(kMaxFootholdNumber) + ")");
        outOfRange = true;
    }
    // All out-of-range values are reported before giving up. rows_ then stays empty, which makes
    // CheckAutoJumps return at once.
    if (outOfRange) return;
    // Goes past the start of the last listed band by four times the longest group number plus 100
    // rows. With a last start of 900 and a longest number of 12 this is 1500 + 48 + 100 = 1648
    // rows.
    rowsChecked_ = std::max(kMinRowsChecked, lastMin) + 4 * longest + 100;

    // The generator's group sequence: it continues while the group stays, restarts at 1 otherwise.
    int beforeGroup = 0, nextNumber = 1;
    for (int n = 1; n <= rowsChecked_; ++n) {
        const SetFootHold_Node* band = tables_.GetSetFootholdNodes(n);
        if (!band) {
            Problem("row " + std::to_string(n) + ": no band covers this foothold number");
            // Zero stands for "no previous group", so the next covered row starts its sequence at
            // 1 again.
            beforeGroup = 0;
            continue;
        }
        Row row;
        row.number = n;
        row.band = band;
        row.group = band->foothold_gidx;
        // Continues only if the previous row had the same non-zero group. beforeGroup is updated
        // before the candidate checks, so a row rejected below does not restart the sequence.
        const int asked = beforeGroup != 0 && beforeGroup == row.group ? nextNumber : 1;
        beforeGroup = row.group;
        row.sequence = tables_.FirstFootholdNumber(row.group, asked, nextNumber);
        const auto candidates = tables_.FirstFootholdCandidates(row.group, row.sequence);
        if (candidates.empty()) {
            Problem(Where(row) + ": no first foothold has this group and number");
            continue;
        }
        // A lone candidate is accepted whatever its rarity; weights matter only when there is a
        // choice.
        if (candidates.size() > 1 && !HasWeight(candidates)) {
            Problem(Where(row) + ": empty weighted pool, every first-foothold candidate has rarity 0");
            continue;
        }
        // With rarities 0 and 5 only the second candidate remains, while a single candidate of
        // rarity 0 is kept.
        row.mains = candidates.size() == 1 ? candidates : Drawable(candidates);
        CheckReach(row);
        CheckPools(row);
        // Rows arrive here in ascending order and with at least one main foothold. CheckAutoJumps
        // depends on both; rejected rows leave gaps in the numbers.
        rows_.push_back(std::move(row));
    }
}

// The pivot offset is taken off the jump distance: a constraint of 300 gives a reach of 273, so a
// dist_max of 273 passes and 274 is reported. A malformed gap range is reported instead of the
// reach, never together with it.
void TableChecker::CheckReach(const Row& row) {
    const int reach = tables_.GetConstraint(TableConstants::character_max_distance) - kPivotBelowFoothold;
    for (const FootHold_Node* m : row.mains) {
        if (m->dist_min <= 0 || m->dist_min > m->dist_max) {
            Problem(Where(row) + ": foothold_list index " + std::to_string(m->index) + " has the gap range " +
                    std::to_string(m->dist_min) + ".." + std::to_string(m->dist_max));
        } else if (m->dist_max > reach) {
            Problem(Where(row) + ": unreachable, foothold_list index " + std::to_string(m->index) + " may stand " +
                    std::to_string(m->dist_max) + " above the row below; a jump reaches " + std::to_string(reach));
        }
    }
}

// Tries each possible main with the second and third footholds that could stand beside it. An
// empty pool is accepted; only a pool with entries but no weight is a problem.
void TableChecker::CheckPools(const Row& row) {
    const auto seconds = tables_.SecondFootholdCandidates(row.group);
    const auto thirds = tables_.ThirdFootholdCandidates(row.group);
    const bool wantSecond = row.band->next_fh2_percent > 0, wantThird = row.band->next_fh3_percent > 0;
    for (const FootHold_Node* m : row.mains) {
        // Every second the draw can give (or none), then the thirds left beside them.
        std::vector<const SecondFootHold_Node*> secondOutcomes{nullptr};
        if (wantSecond) {
            std::vector<const SecondFootHold_Node*> left;
            // A second foothold may not share the main's side, so the pool depends on which main
            // was drawn.
            for (const SecondFootHold_Node* s : seconds)
                if (s->spawn_pos != m->spawn_pos) left.push_back(s);
            if (!left.empty() && !HasWeight(left)) {
                Problem(Where(row) + ": empty weighted pool, every second foothold beside a main on " +
                        SideName(m->spawn_pos) + " has rarity 0");
                // Stops at the first finding, so one row yields at most one pool problem.
                return;
            }
            // The leading null stays in the list and stands for a row without a second foothold,
            // which is tested as well.
            for (const SecondFootHold_Node* s : Drawable(left)) secondOutcomes.push_back(s);
        }
        if (!wantThird) continue;
        // Each second narrows the thirds further: beside a main on LEFT, RIGHT and CENTER remain;
        // with a second on RIGHT, only CENTER does. The pool may have weight in the first case and
        // none in the other.
        for (const SecondFootHold_Node* s : secondOutcomes) {
            std::vector<const ThirdFootHold_Node*> left;
            for (const ThirdFootHold_Node* t : thirds)
                if (t->spawn_pos != m->spawn_pos && (!s || t->spawn_pos != s->spawn_pos)) left.push_back(t);
            if (!left.empty() && !HasWeight(left)) {
                Problem(Where(row) + ": empty weighted pool, every third foothold beside " + SideName(m->spawn_pos) +
                        (s ? std::string(" and ") + SideName(s->spawn_pos) : std::string()) + " has rarity 0");
                return;
            }
        }
    }
}

// Collects every place a flight can start together with the number of rows it passes, then looks
// for a row in the landing window that is certain to offer a target.
void TableChecker::CheckAutoJumps() {
    if (rows_.empty()) return;
    std::map<int, const Row*> byNumber;
    for (const Row& r : rows_) byNumber[r.number] = &r;
    // Any of the mains may be drawn, so all of them must be jump targets. A row absent from the
    // map, because it was rejected or not walked, is not a sure target.
    auto sureTarget = [&](int n) {
        auto it = byNumber.find(n);
        return it != byNumber.end() && std::all_of(it->second->mains.begin(), it->second->mains.end(),
                                                   [](const FootHold_Node* m) { return IsJumpTarget(m->fh_property); });
    };

    // Jetpack flights pass the jetpack boost's upgrade value of the player's level.
    std::vector<int> jetpackPasses;
    for (int level = 1; level <= 7; ++level) jetpackPasses.push_back(tables_.GetItemUpgradeValue(1, level));
    const int springPass = tables_.GetConstraint(TableConstants::spring_pass_count);
    const int trampolinePass = tables_.GetConstraint(TableConstants::trampoline_pass_count);
    int longestPass = std::max(springPass, trampolinePass);
    for (int p : jetpackPasses) longestPass = std::max(longestPass, p);
    // Keeps the window of even the longest flight inside the walked rows. With a last row of 1648
    // and a longest pass of 100, starts end at 1543, whose window is 1643-1647.
    const int lastStart = rows_.back().number - longestPass - kAutoJumpWindow;

    struct Start {
        int row;
        std::string what;
        int pass;
    };
    std::vector<Start> starts;
    // The boost starts from row 0, below the first walked row, once for each upgrade level.
    for (int p : jetpackPasses) starts.push_back({0, "the jetpack boost", p});
    for (const Row& r : rows_) {
        if (r.number > lastStart) break;
        // The tests are independent, so a spring that also carries a jetpack adds both kinds of
        // start.
        auto add = [&](Property kind, RespawnItemType item, const std::string& name) {
            if (kind == Property::plate_spring) starts.push_back({r.number, "a spring (" + name + ")", springPass});
            if (kind == Property::plate_trampoline)
                starts.push_back({r.number, "a trampoline (" + name + ")", trampolinePass});
            if (item == RespawnItemType::JETPACK)
                for (int p : jetpackPasses) starts.push_back({r.number, "a jetpack pickup (" + name + ")", p});
        };
        for (const FootHold_Node* m : r.mains)
            add(m->fh_property, m->respawn_item_type, "foothold_list index " + std::to_string(m->index));
        // Sides are not compared here: each second foothold of the group with a positive rarity
        // counts as a possible start.
        if (r.band->next_fh2_percent > 0)
            for (const auto* s : Drawable(tables_.SecondFootholdCandidates(r.group)))
                add(s->fh_property, s->respawn_item_type, "foothold_list_2nd index " + std::to_string(s->index));
        if (r.band->next_fh3_percent > 0)
            for (const auto* t : Drawable(tables_.ThirdFootholdCandidates(r.group)))
                add(t->fh_property, t->respawn_item_type, "foothold_list_3rd index " + std::to_string(t->index));
    }

    std::set<std::pair<int, int>> reported;
    for (const Start& s : starts) {
        bool found = false;
        for (int i = 0; i < kAutoJumpWindow && !found; ++i) {
            const int target = s.row + s.pass + i;
            // One sure row in the window is enough. From row 100 with a pass of 4 the window is
            // 104-108, but rows 104 and 105 are below 100 + 6, so only 106-108 can count.
            found = target >= s.row + kFeverRainbowRows && sureTarget(target);
        }
        // The insert runs only for failed starts. Several starts with the same row and pass share
        // the first one's message, including upgrade levels with equal values.
        if (found || !reported.insert({s.row, s.pass}).second) continue;
        auto it = byNumber.find(s.row);
        // Row 0 is not in the map and is named by its number alone.
        const std::string place = it != byNumber.end() ? Where(*it->second) : "row " + std::to_string(s.row);
        Problem(place + ": " + s.what + " passes " + std::to_string(s.pass) +
                " rows and may find no target within five rows (" + std::to_string(s.row + s.pass) + "-" +
                std::to_string(s.row + s.pass + kAutoJumpWindow - 1) + ")");
    }
}

// Stages are gathered in a set, so a stage with several bands is checked once.
void TableChecker::CheckDeathAnimations() {
    const TableContext_Data& data = *tables_.GetData();
    std::set<int> stages;
    for (const SetFootHold_Node& b : data.set_foothold_list) stages.insert(b.stage);
    for (int stage : stages) {
        long weight = 0;
        // Negative probabilities count as zero, so they cannot cancel a valid weight: 5 and -5
        // give 5. Entries without an animation id add nothing.
        for (const GameOver_Node& g : data.gameover_list)
            if (g.stage_id == stage && !g.animation_id.empty()) weight += std::max(0, g.animation_probability);
        if (weight <= 0) Problem("stage " + std::to_string(stage) + ": no death animation with a positive weight");
    }
}

void TableChecker::CheckCaptions() {
    // Works on a copy, so that keys named by the tables do not pile up in codeKeys_ when Run is
    // called again.
    std::map<std::string, std::set<std::string>> used = codeKeys_;
    if (const TableContext_Data* data = tables_.GetData()) {
        // An empty table cell names no caption and is not counted as a use.
        auto use = [&used](const std::string& key, const std::string& where) {
            if (!key.empty()) used[key].insert(where);
        };
        for (const Character_Node& c : data->character_list) {
            use(c.char_name, "character_list idx " + std::to_string(c.idx) + " char_name");
            use(c.char_caption, "character_list idx " + std::to_string(c.idx) + " char_caption");
        }
        for (const Quest_Node& q : data->quest_list)
            use(q.quest_caption, "quest_list idx " + std::to_string(q.idx) + " quest_caption");
        for (const Boost_Node& b : data->boost_list)
            use(b.boost_caption, "boost_list idx " + std::to_string(b.idx) + " boost_caption");
        for (const Push_Node& p : data->push_list) {
            use(p.caption_name, "push_list idx " + std::to_string(p.idx) + " caption_name");
            use(p.caption_desc, "push_list idx " + std::to_string(p.idx) + " caption_desc");
        }
    }
    // try_emplace keeps the first row of a key, so a repeated row is reported and the first one is
    // used for the language check below.
    std::map<std::string, const Caption_Node*> rows;
    // One text per key: a second row of a key would show in some places and not in others.
    for (const Caption_Node& c : tables_.caption_table.caption_all)
        if (!rows.try_emplace(c.caption_id, &c).second) Problem("caption '" + c.caption_id + "' is given twice");
    for (const auto& [key, places] : used) {
        // Every key was entered together with a place, so the set is never empty. Only the first
        // place in sorted order is named.
        const std::string by = " (used by " + *places.begin() + (places.size() > 1 ? " and more" : "") + ")";
        auto it = rows.find(key);
        if (it == rows.end()) {
            Problem("caption '" + key + "'" + by + " is missing from the caption table");
            continue;
        }
        std::string missing;
        // Gathers all empty languages into one message per key, such as "Korean, French". Captions
        // that no key refers to are not tested for missing text.
        for (const Column& col : kColumns)
            if ((it->second->*col.text).empty()) missing += (missing.empty() ? "" : ", ") + std::string(col.language);
        if (!missing.empty()) Problem("caption '" + key + "'" + by + " has no text in " + missing);
    }
}
