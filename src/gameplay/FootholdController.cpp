/*
 * Builds the endless climb out of three fixed pools of footholds and answers questions about the
 * rows laid out. A row has one main foothold and may borrow one from the second pool and one from
 * the third; DrawRow() chooses them from the tables and SetFoothold() places them above the
 * previous main. CreateItems() has to fill the pools before Init_FootHoldCollocate() lays the
 * first rows; after that, a main reported in the dead zone becomes the next row on top. Landings
 * and jumps trigger scans of the same pools for reachable footholds, a revive spot or an automatic
 * jump's target.
 */
#include "gameplay/FootholdController.h"

#include <spdlog/fmt/fmt.h>

#include "core/AssetBundleManager.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "gameplay/CommonInfo.h"
#include "core/GameState.h"
#include "gameplay/Item_Foothold.h"
#include "gameplay/PlayerController.h"
#include "progress/DataManager.h"
#include "progress/PrefabName.h"
#include "tables/TableManager.h"

namespace {
float ColumnX(SpawnPosition p) {
    switch (p) {
        case SpawnPosition::LEFT: return CommonInfo::LEFT_POSITION;
        case SpawnPosition::RIGHT: return CommonInfo::RIGHT_POSITION;
        case SpawnPosition::CENTER: return 0.0f;
    }
    // Reached just by a value outside the three enumerators, which then counts as the centre.
    return 0.0f;
}

// Kinds an automatic jump may land on: a flight never ends on a hazard or on goo.
bool IsAutoJumpTarget(Property p) {
    switch (p) {
        case Property::plate_wood1:
        case Property::plate_wood2:
        case Property::plate_wood3:
        case Property::plate_wood4:
        case Property::plate_wood5:
        case Property::plate_wood6:
        case Property::plate_brokenwood:
        case Property::plate_trampoline:
        case Property::plate_spring:
        case Property::plate_timeup: return true;
        // Any kind not listed is refused, Property::Invalid included, so a new kind must be added
        // above before automatic jumps can land on it.
        default: return false;
    }
}

// Stands in for a row the tables cannot describe (the table checker keeps this from happening):
// a plain centre plate at an easy gap, so the climb goes on.
const FootHold_Node& FallbackFirst() {
    // Static because FootHold_Info keeps a raw pointer to its node; a local one would be gone
    // while the foothold still refers to it.
    static const FootHold_Node node = [] {
        FootHold_Node n;
        n.fh_property = Property::plate_wood1;
        n.spawn_pos = SpawnPosition::CENTER;
        n.dist_min = n.dist_max = 200;
        n.rarity = 1;
        return n;
    }();
    return node;
}
}  // namespace

void FootholdController::Awake() {
    for (GameEventType t : {GameEventType::IntoDeadZone_Foothold, GameEventType::ChangeState,
                            GameEventType::OnGroundedCharacter, GameEventType::Reset_Character,
                            GameEventType::Auto_Jump, GameEventType::Enable_JetPack, GameEventType::CheckNextItem,
                            GameEventType::Fever_Start})
        RegisterGameEvent(t);
    TableManager* tables = TableManager::Instance();
    // Starting value; Enable_JetPack replaces it with the item's upgrade value.
    jetPackCount = tables->GetConstraint(TableConstants::jetpack_pass_count);
    characterMaxDistance = tables->GetConstraint(TableConstants::character_max_distance);
}

void FootholdController::OnDestroy() {
    UnregisterGameEvent(nullptr);
    InRangedItem.clear();
    reviveFootholdItem = nullptr;
}

// Visits each main, but an extra only while a row is using it. Park() merely moves and deactivates
// an object, so the active flag is what tells an extra in a row from a spare one.
template <typename Fn>
void FootholdController::ForEachFoothold(Fn&& fn) const {
    for (Item_Foothold* f : footholdItems) fn(f);
    for (Item_Foothold* f : prefareItems_2nd)
        if (f->mStateInfo.isSecondItem_Active) fn(f);
    for (Item_Foothold* f : prefareItems_3rd)
        if (f->mStateInfo.isThirdItem_Active) fn(f);
}

void FootholdController::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::ChangeState:
            if (auto info = ge.ReadClass<GameStateInfo>();
                info && (info->currentState == GameState::Init || info->currentState == GameState::GameOver)) {
                CreateItems();
                Init_FootHoldCollocate();
            }
            break;
        case GameEventType::IntoDeadZone_Foothold: {
            // The payload is read in sequence, so the flags go into locals first: C++ leaves the
            // evaluation order of call arguments open, and two reads inside the call could swap.
            const bool second = ge.ReadBool();
            const bool third = ge.ReadBool();
            ReuseFoothold(second, third, ge.ReadInt());
            break;
        }
        case GameEventType::OnGroundedCharacter: {
            const int n = ge.ReadInt();
            CheckReviveFoothold(n);
            CheckInRangedItem(n);
            break;
        }
        // Row 0 is the start plate, so the search begins with row 1.
        case GameEventType::Reset_Character: CheckInRangedItem(0); break;
        // A negative number makes the check look up the row the character stands on.
        case GameEventType::CheckNextItem: CheckInRangedItem(-1); break;
        case GameEventType::Auto_Jump: {
            const bool go = ge.ReadBool();
            const int passCount = ge.ReadInt();
            const auto type = ge.ReadEnum<Item_Character::JumpType>();
            // CheckAutoJump() itself sends this event with false when it finds no landing;
            // ignoring that here keeps the two from calling each other in a loop.
            if (go) CheckAutoJump(passCount, type);
            break;
        }
        case GameEventType::Enable_JetPack: {
            KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_14"));
            UserData::CommonInfo& record = DataManager::GetData().commonInfo;
            const int passCount = TableManager::Instance()->GetItemUpgradeValue(1, record.GetItemLevel(1));
            jetPackCount = passCount;
            CheckAutoJump(passCount, Item_Character::JumpType::Jetpack);
            DataManager::GetData().commonInfo.InGameAddScore(jetPackCount);
            break;
        }
        default: break;  // Fever_Start: the fever look is the footholds' own business
    }
}

// Fills the pools once; later calls return at the guard and the same objects serve every run.
// Without the template the pools stay empty, and Init_FootHoldCollocate() then leaves without
// laying rows or sending its event.
void FootholdController::CreateItems() {
    if (isCreateItem) return;
    const auto* recipe = AssetBundleManager::Instance()->Load_Prefab(PrefabName::Item_Foothold);
    if (!recipe) {
        LOG_ERROR("run: the foothold template is missing; no column can be laid out");
        return;
    }
    // The index must be unique over all three pools, as ReuseFoothold() finds objects by it. With
    // 60 per pool, the mains get 1 to 60, the first second-pool foothold 60 + 0 + 1 = 61 and the
    // first third-pool one 121.
    auto make = [&](int uniqueIndex, bool second, bool third) -> Item_Foothold* {
        GameObject* o = (*recipe)(createItemParent);
        auto* f = o ? o->GetComponent<Item_Foothold>() : nullptr;
        if (!f) return nullptr;
        f->mStateInfo.itemUniqueIndex = uniqueIndex;
        f->mStateInfo.isSecondItem = second;
        f->mStateInfo.isThirdItem = third;
        return f;
    };
    const int n = CommonInfo::FOOTHOLD_CREATE_COUNT;
    for (int i = 0; i < n; ++i)
        if (auto* f = make(i + 1, false, false)) footholdItems.push_back(f);
    for (int i = 0; i < n; ++i)
        if (auto* f = make(n + i + 1, true, false)) {
            f->gameObject().name = fmt::format("Second_{}", i);
            // Extras wait parked until a row takes them; mains need no parking, as the first
            // layout places every one of them.
            Park(f, kParkX);
            prefareItems_2nd.push_back(f);
        }
    for (int i = 0; i < n; ++i)
        if (auto* f = make(2 * n + i + 1, false, true)) {
            f->gameObject().name = fmt::format("Third_{}", i);
            Park(f, kParkX);
            prefareItems_3rd.push_back(f);
        }
    // Judged by the mains alone: a short extra pool only means that some rows go without an extra.
    isCreateItem = footholdItems.size() == static_cast<size_t>(n);
    if (!isCreateItem) LOG_ERROR("run: only {} of {} footholds were built", footholdItems.size(), n);
}

// Leaves the pool's active flag alone; a caller that gives an extra back has to clear it too.
void FootholdController::Park(Item_Foothold* f, float x) {
    f->gameObject().localPosition = {x, 0.0f, 0.0f};
    f->gameObject().SetActive(false);
}

void FootholdController::Init_FootHoldCollocate() {
    if (footholdItems.empty()) return;
    // Each climb is laid out from its own run seed, whatever the lobby or the last run drew.
    Random::BeginRun();
    // Forgets the last run's top foothold, so that heights are counted from the start plate again.
    lastItem = nullptr;
    currentCreateItemNumber = 0;
    footholdGroupInfo.Init();
    // All extras are freed before any row is drawn, because DrawRow() takes from these pools.
    for (size_t i = 0; i < prefareItems_2nd.size(); ++i) {
        Item_Foothold* f = prefareItems_2nd[i];
        f->mStateInfo.isSecondItem_Active = false;
        Park(f, kParkX);
        f->gameObject().name = fmt::format("Second_{}", i);
    }
    for (size_t i = 0; i < prefareItems_3rd.size(); ++i) {
        Item_Foothold* f = prefareItems_3rd[i];
        f->mStateInfo.isThirdItem_Active = false;
        Park(f, kParkX);
        f->gameObject().name = fmt::format("Third_{}", i);
    }
    // Each main gets one row in pool order. With 60 mains these are rows 0 to 59, which leaves
    // currentCreateItemNumber at 60 for the first recycled one. Row 0 skips DrawRow() and so has
    // no table data.
    for (Item_Foothold* main : footholdItems) {
        Drawn row;
        if (currentCreateItemNumber == 0) row.objects = {main};
        else row = DrawRow(currentCreateItemNumber, main);
        SetFoothold(currentCreateItemNumber, row);
        ++currentCreateItemNumber;
    }
    // The old entries point to footholds that now belong to other rows.
    InRangedItem.clear();
    KpUtil::SendGameEvent(GameEventType::Set_FootHold_InitComplete, nullptr);
}

// Hands out the first unused extra and marks it taken in the same step, or returns null when all
// are in use. The flag must match the pool, since it decides which active field is read and
// written.
Item_Foothold* FootholdController::TakeFree(std::vector<Item_Foothold*>& pool, bool second) {
    for (Item_Foothold* f : pool) {
        bool& active = second ? f->mStateInfo.isSecondItem_Active : f->mStateInfo.isThirdItem_Active;
        if (active) continue;
        active = true;
        return f;
    }
    return nullptr;
}

// Chooses the content of row r without placing anything. The objects come out as main, second,
// third, with absent ones left out, and row.second or row.third is set only if an object was found
// for it; SetFoothold() relies on both.
FootholdController::Drawn FootholdController::DrawRow(int r, Item_Foothold* main) {
    TableManager* tables = TableManager::Instance();
    Drawn row;
    row.objects = {main};
    // Declared out here because band may point to it until the function returns.
    SetFootHold_Node fallbackBand;
    const SetFootHold_Node* band = tables->GetSetFootholdNodes(r);
    if (!band) {
        LOG_ERROR("run: no climb band covers row {}; a plain row stands in", r);
        band = &fallbackBand;
    }
    // A percentage of zero or less fails before the draw, so it takes no number from the layout
    // generator.
    auto chance = [](int percent) { return percent > 0 && Random::layout().Range(0.0f, 100.0f) <= static_cast<float>(percent); };
    const bool wantSecond = chance(band->next_fh2_percent);
    const bool wantThird = chance(band->next_fh3_percent);
    row.seq = footholdGroupInfo.GetInnerFootHoldNumber(band->foothold_gidx);
    row.first = tables->GetFirstFootholdNode(band->foothold_gidx, row.seq, footholdGroupInfo.nexInnerFootgoldNumber);
    if (!row.first) {
        LOG_ERROR("run: group {} has no main foothold for position {} (row {}); a plain plate stands in",
                  band->foothold_gidx, row.seq, r);
        row.first = &FallbackFirst();
    }
    std::vector<SpawnPosition> taken{row.first->spawn_pos};
    if (wantSecond) {
        row.second = tables->GetSecondFootholdNode(band->foothold_gidx, row.first->spawn_pos);
        Item_Foothold* obj = row.second ? TakeFree(prefareItems_2nd, true) : nullptr;
        if (obj) {
            row.objects.push_back(obj);
            // Added only once an object is secured, so a second foothold that fell through does
            // not block its column for the third.
            taken.push_back(row.second->spawn_pos);
        } else {
            // Dropping the node keeps it in step with the object list; otherwise SetFoothold()
            // could pair it with the third foothold's object.
            row.second = nullptr;
        }
    }
    if (wantThird) {
        row.third = tables->GetThirdFootholdNode(band->foothold_gidx, taken);
        Item_Foothold* obj = row.third ? TakeFree(prefareItems_3rd, false) : nullptr;
        if (obj) row.objects.push_back(obj);
        else row.third = nullptr;
    }
    return row;
}

// Places a drawn row and tells each foothold its role. Row 0 goes to the start position with no
// table node; any other row stands a random gap above the last main, with its extras at the same
// height.
void FootholdController::SetFoothold(int number, Drawn& row) {
    Item_Foothold* main = row.objects.front();
    if (number == 0) {
        main->gameObject().localPosition = firstItemPosition ? firstItemPosition->localPosition : Vec3{};
        lastItem = main;
        main->gameObject().SetActive(true);
        FootHold_Info info;
        info.number = 0;
        main->SetItem(info);
        ++realCreateItemCount;
        return;
    }
    // One list shared by the whole row: columns added for the extras later also show up in the
    // main's info, although that was filled first.
    auto line = std::make_shared<LineInfo>();
    std::vector<FootHold_Info> infos;
    const float baseY = lastItem ? lastItem->gameObject().localPosition.y
                                 : (firstItemPosition ? firstItemPosition->localPosition.y : 0.0f);
    // Say the last main is at 400 and the draw gives 200: the whole row goes to 600. The upper
    // argument is one above dist_max, so limits of 200 and 200 call Range(200, 201).
    const int d = Random::layout().Range(row.first->dist_min, row.first->dist_max + 1);
    const float y = baseY + static_cast<float>(d);

    FootHold_Info mainInfo;
    mainInfo.number = number;
    mainInfo.lineInfoList = line;
    mainInfo.mySpwanPosition = row.first->spawn_pos;
    mainInfo.firstTableInfo = row.first;
    line->spawnList.push_back(row.first->spawn_pos);
    line->directionList.push_back(row.first->move_dir);
    main->gameObject().localPosition = {ColumnX(row.first->spawn_pos), y, 0.0f};
    lastItem = main;
    infos.push_back(mainInfo);

    // The flag has to match the node's real type, because static_cast does not check it and a
    // mismatch would read the wrong structure.
    auto extra = [&](const ExtraFootHold_Node& node, Item_Foothold* obj, bool second) {
        FootHold_Info info;
        info.number = number;
        info.lineInfoList = line;
        info.mySpwanPosition = node.spawn_pos;
        info.isSecondFoothold = second;
        info.isThirdFoothold = !second;
        if (second) info.secondTableInfo = static_cast<const SecondFootHold_Node*>(&node);
        else info.thirdTableInfo = static_cast<const ThirdFootHold_Node*>(&node);
        line->spawnList.push_back(node.spawn_pos);
        line->directionList.push_back(node.move_dir);
        obj->gameObject().localPosition = {ColumnX(node.spawn_pos), y, 0.0f};
        infos.push_back(info);
    };
    // Steps only when an extra is placed: in a row with a third foothold but no second, the third
    // is objects[1].
    size_t next = 1;
    if (row.second && next < row.objects.size()) extra(*row.second, row.objects[next++], true);
    if (row.third && next < row.objects.size()) extra(*row.third, row.objects[next++], false);

    for (Item_Foothold* f : row.objects) f->gameObject().SetActive(true);
    // Runs after all extras are listed, so even the main receives a complete LineInfo.
    for (size_t i = 0; i < row.objects.size() && i < infos.size(); ++i) row.objects[i]->SetItem(infos[i]);
    // Counts objects, not rows: a row with both extras adds 3.
    realCreateItemCount += static_cast<int>(row.objects.size());
}

// An extra just goes back to its pool, whereas a main is turned into the next row at once, which
// keeps the number of rows constant. An index that matches nothing is ignored.
void FootholdController::ReuseFoothold(bool isSecond, bool isThird, int uniqueIndex) {
    if (isSecond || isThird) {
        auto& pool = isSecond ? prefareItems_2nd : prefareItems_3rd;
        for (Item_Foothold* f : pool) {
            if (f->mStateInfo.itemUniqueIndex != uniqueIndex) continue;
            if (isSecond) f->mStateInfo.isSecondItem_Active = false;
            else f->mStateInfo.isThirdItem_Active = false;
            Park(f, kParkX);
            return;
        }
        return;
    }
    for (Item_Foothold* main : footholdItems) {
        if (main->mStateInfo.itemUniqueIndex != uniqueIndex) continue;
        const int r = currentCreateItemNumber;
        Drawn row = DrawRow(r, main);
        // Parking sets the height to 0, so the new height must come from lastItem, the main of the
        // newest row, and not from the foothold being recycled.
        for (Item_Foothold* f : row.objects) Park(f, kRecycleX);
        ++currentCreateItemNumber;
        SetFoothold(r, row);
        return;
    }
}

// Collects the footholds above row n that one jump can reach, then announces the result even if
// the list is empty. Without a character, heights are measured from 0.
void FootholdController::CheckInRangedItem(int n) {
    Item_Character* character = PlayerController::Character();
    const float y = character ? character->gameObject().localPosition.y : 0.0f;
    if (n < 0) {
        Item_Foothold* grounded = GroundedItem(false);
        // With nobody standing anywhere n stays -1, so row 0 passes the row test too and height
        // alone decides.
        n = grounded ? grounded->GetNumber() : -1;
    }
    InRangedItem.clear();
    ForEachFoothold([&](Item_Foothold* f) {
        if (f->GetNumber() <= n) return;
        const float h = f->GetLandingPosition().y;
        // The lower end is open and the upper closed: at height 500 with a reach of 600, a landing
        // point at 500 is out, 1100 is in and 1101 is out.
        if (y < h && h <= y + static_cast<float>(characterMaxDistance)) InRangedItem.push_back(f);
    });
    KpUtil::SendGameEvent(GameEventType::InRangedItemCheck_Complete, nullptr);
}

// Looks through mains, then second, then third extras, and returns the first with the grounded
// flag. With activeExtrasOnly false, a parked extra whose flag is still set counts too.
Item_Foothold* FootholdController::GroundedItem(bool activeExtrasOnly) const {
    for (Item_Foothold* f : footholdItems)
        if (f->mStateInfo.isGroundedCharacter) return f;
    for (Item_Foothold* f : prefareItems_2nd)
        if (f->mStateInfo.isGroundedCharacter && (!activeExtrasOnly || f->mStateInfo.isSecondItem_Active)) return f;
    for (Item_Foothold* f : prefareItems_3rd)
        if (f->mStateInfo.isGroundedCharacter && (!activeExtrasOnly || f->mStateInfo.isThirdItem_Active)) return f;
    return nullptr;
}

// Finds the nearest row above n with a normal foothold, preferring the main to the second; third
// footholds are not considered. A negative n skips the search, and the completion event goes out
// even when nothing was found.
void FootholdController::CheckReviveFoothold(int n) {
    reviveFootholdItem = nullptr;
    // Upward without a bound in principle; only the rows laid out can hold a plate.
    for (int k = n + 1; n >= 0 && k <= HighestRowNumber() && !reviveFootholdItem; ++k) {
        for (Item_Foothold* f : footholdItems)
            if (f->GetNumber() == k && f->IsNormalFoothold()) {
                reviveFootholdItem = f;
                break;
            }
        if (reviveFootholdItem) break;
        for (Item_Foothold* f : prefareItems_2nd)
            if (f->mStateInfo.isSecondItem_Active && f->GetNumber() == k && f->IsNormalFoothold()) {
                reviveFootholdItem = f;
                break;
            }
    }
    KpUtil::SendGameEvent(GameEventType::Complete_CheckedReviveFoothold, nullptr);
}

// Picks a landing about passCount rows up and launches the character. From row 5 with passCount 10
// it tries the mains of rows 15 to 19 upward, then searches from 19 down to row 6, so the flight
// never ends at or below its start.
void FootholdController::CheckAutoJump(int passCount, Item_Character::JumpType type) {
    Item_Foothold* grounded = GroundedItem(true);
    // Without a grounded foothold, the start row kept from the previous flight is used.
    const int b = grounded ? grounded->GetNumber() : currentNumber;
    jumptype = type;
    auto mainAt = [this](int row) -> Item_Foothold* {
        for (Item_Foothold* f : footholdItems)
            if (f->GetNumber() == row && IsAutoJumpTarget(f->GetFootholdProperty())) return f;
        return nullptr;
    };
    Item_Foothold* target = nullptr;
    for (int i = 0; i < 5 && !target; ++i) target = mainAt(passCount + b + i);
    if (!target) {
        // Five rows of hazards (or rows not laid out yet): the highest safe main plate below.
        const int top = std::min(passCount + b + 4, HighestRowNumber());
        for (int row = top; row > b && !target; --row) target = mainAt(row);
        LOG_WARN("run: no landing for a {}-row automatic jump from row {}; {}", passCount, b,
                 target ? fmt::format("landing on row {}", target->GetNumber()) : std::string("not launching"));
    }
    if (!target) {
        // Same payload order as the handler reads: flag, row count, jump type.
        KpUtil::SendGameEvent_NEW(GameEventType::Auto_Jump, false, int32_t{0}, Item_Character::JumpType::Normal);
        return;
    }
    TouchPosition tp = TouchPosition::Center;
    float x = 0.0f;
    if (target->GetSpawnPosition() == SpawnPosition::LEFT) {
        tp = TouchPosition::Left;
        x = CommonInfo::LEFT_POSITION;
    } else if (target->GetSpawnPosition() == SpawnPosition::RIGHT) {
        tp = TouchPosition::Right;
        x = CommonInfo::RIGHT_POSITION;
    }
    // Goes through the whole pools, parked extras included, unlike ForEachFoothold().
    for (auto* pool : {&footholdItems, &prefareItems_2nd, &prefareItems_3rd})
        for (Item_Foothold* f : *pool) f->PlayerJumped();
    if (Item_Character* character = PlayerController::Character())
        character->Jump(type, tp, x, target->GetLandingPosition(), target);
    if (DataManager::GetData().commonInfo.usedBoostItemIndex != 1)
        DataManager::GetData().commonInfo.InGameAddScore(passCount);
    // Keeps the row the flight started from, not the one it lands on.
    currentNumber = b;
}
