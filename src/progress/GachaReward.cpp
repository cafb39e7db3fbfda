/*
 * Turns the chest table into a list of tickets, picks one the player can still use, and changes
 * the live progress record before anything moves on screen. Open is the whole path: Draw chooses,
 * the matching pane is filled, the reward goes into the record, the record is saved, and only then
 * does the animation start. The caller's end step waits in the AnimationEnd slot of the chest;
 * Settle fires it early. BindDisplay has to fill the Display before Open is of use.
 */
#include "progress/GachaReward.h"

#include "core/Culture.h"
#include "core/KpUtil.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/ui/AnimationEnd.h"
#include "engine/ui/UIAnimation.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UISprite.h"
#include "engine/ui/UITemplate.h"
#include "progress/DataManager.h"
#include "tables/CharacterSpriteName.h"
#include "tables/TableManager.h"

namespace {
// Linear search; when two rows share an idx the first one wins. Null when no row has it, which
// both callers in Draw check.
const Gacha_Node* RowOf(const std::vector<Gacha_Node>& table, int idx) {
    for (const Gacha_Node& r : table)
        if (r.idx == idx) return &r;
    return nullptr;
}

// Only characters can be owned. Boost items and coins stay givable however often they are drawn.
bool IsOwnedCharacter(const Gacha_Node& row, const UserData::CharacterInfo& owned) {
    return row.reward_type == Gacha_Node::RewardType::CHAR && owned.HasCharacter(row.reward_id);
}

void Show(GameObject* o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

// Rows {idx 1, probability 2} and {idx 5, probability 1} give {1, 1, 5}, so idx 1 is drawn twice
// as often. A probability of zero or less adds no ticket.
std::vector<int> GachaReward::Tickets(const std::vector<Gacha_Node>& table) {
    std::vector<int> tickets;
    for (const Gacha_Node& r : table)
        for (int i = 0; i < r.probability; ++i) tickets.push_back(r.idx);
    return tickets;
}

std::optional<GachaReward::Drawn> GachaReward::Draw(const std::vector<Gacha_Node>& table,
                                                    const UserData::CharacterInfo& owned) {
    const std::vector<int> tickets = Tickets(table);
    if (tickets.empty()) {
        LOG_WARN("chest: the chest table has no ticket; nothing drawn");
        return std::nullopt;
    }
    // Re-drawing would never end once every ticket names an owned character.
    bool anyGivable = false;
    for (int t : tickets)
        if (const Gacha_Node* r = RowOf(table, t); r && !IsOwnedCharacter(*r, owned)) anyGivable = true;
    if (!anyGivable) {
        LOG_WARN("chest: every ticket is a character already owned; {} coins instead", kAllOwnedCoins);
        // The null row marks a reward that came from no table row; the id of 0 has no meaning for
        // coins.
        return Drawn{nullptr, Gacha_Node::RewardType::COIN, kAllOwnedCoins, 0};
    }
    // Throwing away owned characters and drawing again keeps the other rows' relative odds: with 3
    // tickets for an owned character and 1 and 2 for two other rows, those two come up with
    // chances of 1/3 and 2/3.
    for (;;) {
        const int ticket = tickets[static_cast<size_t>(Random::meta().Range(0, static_cast<int>(tickets.size())))];
        const Gacha_Node* row = RowOf(table, ticket);
        if (!row || IsOwnedCharacter(*row, owned)) continue;
        return Drawn{row, row->reward_type, row->reward_count, row->reward_id};
    }
}

GachaReward::Display GachaReward::BindDisplay(TemplateBinder& binder, const std::string& root) {
    Display d;
    d.gachaAnim = binder.Get<UIAnimation>(root);
    d.rewardItem = binder.Object(root + "/RewardItem");
    d.rewardCoin = binder.Object(root + "/RewardCoin");
    d.rewardCharacter = binder.Object(root + "/RewardCharacter");
    d.itemSprite = binder.Get<UISprite>(root + "/RewardItem/Icon");
    d.rewardItemValueLabel = binder.Get<UILabel>(root + "/RewardItem/Value");
    d.rewardCoinValueLabel = binder.Get<UILabel>(root + "/RewardCoin/Value");
    for (const char* part : {"Body", "Blink", "Foot"})
        d.characterSprites.push_back(binder.Get<UISprite>(root + "/RewardCharacter/" + part));
    return d;
}

void GachaReward::PutAwayOnTap(Display& d, GameObject* content) {
    // Without content, a backdrop or a button on it, no tap is wired and the chest stays as it is.
    GameObject* dim = content ? content->FindDeep("Dim") : nullptr;
    UIButton* button = dim ? dim->GetComponent<UIButton>() : nullptr;
    if (!button) return;
    UIAnimation* anim = d.gachaAnim;  // lives with the screen, as the button does
    button->AddOnClick([anim, content] {
        if (!anim || !anim->IsPlaying()) content->SetActive(false);
    });
}

std::optional<GachaReward::Drawn> GachaReward::Open(Display& d, std::function<void(const Drawn&)> endStep) {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    UserData& user = DataManager::GetData();
    std::optional<Drawn> drawn = data ? Draw(data->gacha_list, user.characterInfo) : std::nullopt;
    if (!drawn) {
        // The end step still runs, with a default Drawn: no row, coins, count 0. Nothing was
        // granted or saved on this path.
        if (endStep) endStep(Drawn{});  // the place gives its buttons back
        return std::nullopt;
    }
    // A display is used again for later chests, so the pane of the previous reward must go first.
    Show(d.rewardItem, false);
    Show(d.rewardCoin, false);
    Show(d.rewardCharacter, false);
    switch (drawn->type) {
        case Gacha_Node::RewardType::BOOST: {
            for (const Boost_Node& b : data->boost_list) {
                if (b.idx != drawn->id) continue;
                if (d.itemSprite) d.itemSprite->spriteName = b.boost_resource;
                break;
            }
            KpUtil::SetText(d.rewardItemValueLabel, "x" + std::to_string(drawn->count));
            Show(d.rewardItem, true);
            user.commonInfo.UpdateItem(drawn->id, drawn->count);
            break;
        }
        case Gacha_Node::RewardType::CHAR: {
            const Character_Node* row = TableManager::Instance()->GetCharacterList(drawn->id);
            // Same order as the Body, Blink and Foot sprites collected by BindDisplay; the loop
            // also stops at the shorter of the two lists.
            const CharacterSpriteName poses[] = {CharacterSpriteName::Idle_1, CharacterSpriteName::Idle_2,
                                                 CharacterSpriteName::Foot_Idle};
            for (size_t i = 0; i < d.characterSprites.size() && i < 3; ++i)
                KpUtil::ChangeSprite(d.characterSprites[i], row, poses[i]);
            Show(d.rewardCharacter, true);
            if (row) user.characterInfo.PurchasedCharacter(*row);
            else LOG_WARN("chest: character {} is not in the character table", drawn->id);
            break;
        }
        case Gacha_Node::RewardType::COIN:
            KpUtil::SetText(d.rewardCoinValueLabel, Culture::FormatNumber(static_cast<int64_t>(drawn->count)));
            Show(d.rewardCoin, true);
            user.commonInfo.UpdateCoin(drawn->count);
            break;
    }
    DataManager::SetUserData();  // the price and the reward reach storage together
    KpUtil::SendGameEvent_NEW(GameEventType::PlaySound, std::string("SFX_3"));
    // The closure outlives this call, so it carries its own copy of the result.
    const Drawn result = *drawn;
    auto finish = [result, endStep] {
        if (endStep) endStep(result);
    };
    AnimationEnd* end = d.gachaAnim ? d.gachaAnim->gameObject().GetComponent<AnimationEnd>() : nullptr;
    if (!d.gachaAnim || !end) {
        finish();  // without an animation the chest opens at once
        return result;
    }
    end->OnCompleteAnimation = [end, finish] {
        auto run = finish;  // clearing the slot destroys this closure
        end->OnCompleteAnimation = nullptr;
        run();
    };
    d.gachaAnim->gameObject().SetActive(true);
    // The end step is already in the slot here. A clip that does not start would never report its
    // end, so the end is reported by hand.
    if (!d.gachaAnim->Play("gacha_open")) end->Callback_AnimationEnd();
    return result;
}

// The closure in the slot empties it before running the end step, so a second call, or one after
// the normal end, does nothing.
void GachaReward::Settle(Display& d) {
    AnimationEnd* end = d.gachaAnim ? d.gachaAnim->gameObject().GetComponent<AnimationEnd>() : nullptr;
    if (end && end->OnCompleteAnimation) end->Callback_AnimationEnd();
}
