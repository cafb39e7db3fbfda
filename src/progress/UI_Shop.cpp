/*
 * Runs the character shop: three family tabs, each a centring list of cards, and one submit button
 * whose meaning follows the centred card. BuildLists makes the cards, OpenTab shows a list, and
 * CenterLater centres a card after a short delay. The list then calls OnCentered, which sets
 * currentCharacterTable and submitState; ShowButtonFor draws the button from them and
 * OnClickSubmit acts on them. Purchases, ad views and link visits come back through
 * HandleGameEvent. While no card is centred currentCharacterTable is null, and code that acts on
 * the choice must check it.
 */
#include "progress/UI_Shop.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "core/AssetBundleManager.h"
#include "core/Culture.h"
#include "core/KpUtil.h"
#include "core/TimeUtils.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/platform/UrlOpener.h"
#include "engine/ui/UIAnchor.h"
#include "engine/ui/UIButton.h"
#include "engine/ui/UILabel.h"
#include "engine/ui/UIScrollView.h"
#include "engine/ui/UISprite.h"
#include "progress/AdCoolDown.h"
#include "progress/DataManager.h"
#include "progress/Item_CharacterList.h"
#include "progress/MetaAds.h"
#include "tables/TableManager.h"

namespace {
constexpr float kCardSpacing = 230.0f;  // layout units between two cards of a list
constexpr double kCenterDelay = 0.1;    // real seconds before a freshly shown list centres
// Indexed by family number, and compared with the family names stored as values in
// newAddCharacter. The order must match CharType and the spelling must match the stored data, or
// the new marks stay off.
constexpr const char* kFamilyNames[3] = {"KOVA", "LUMI", "SPECIAL"};
// Stands in when no ad time is stored: far enough back that the cool-down counts as over.
const DateTime kNoAdYet = DateTime::FromParts(2021, 1, 1);

// The enum value doubles as the index into the lists, tabs, cards and marks, so check it with
// IsFamily before indexing.
int FamilyOf(const Character_Node& row) {
    return static_cast<int>(row.type);
}
bool IsFamily(int family) {
    return family >= 0 && family < 3;
}

// Without a text colour the label keeps the one it had; the effect colour is replaced on each
// call.
void SetLabelColors(UILabel* label, Color effect, std::optional<Color> text = std::nullopt) {
    if (!label) return;
    label->effectColor = effect;
    if (text) label->color = *text;
}
}  // namespace

void UI_Shop::BindTemplate(TemplateBinder& binder) {
    UIMaster::BindTemplate(binder);
    titleLabel = binder.Get<UILabel>("TitleLabel");
    coinLabel = binder.Get<UILabel>("CoinLabel");
    coinButton = binder.Get<UIButton>("CoinButton");
    closeButton = binder.Get<UIButton>("CloseButton");
    nameLabel = binder.Get<UILabel>("NameLabel");
    skinLabel = binder.Get<UILabel>("SkinLabel");
    countLabel = binder.Get<UILabel>("CountLabel");
    for (size_t i = 0; i < 3; ++i) {
        const std::string n = std::to_string(i);
        tabButtons[i] = binder.Get<UIButton>("Tab" + n);
        tabSelected[i] = binder.Object("TabOn" + n);
        lists[i] = binder.Get<UIScrollView>("List" + n);
        notiIcons[i] = binder.Object("NewMark" + n);
        chknotiIcons[i] = binder.Object("NewDot" + n);
    }
    leftArrow = binder.Get<UIButton>("LeftArrow");
    rightArrow = binder.Get<UIButton>("RightArrow");
    submitButton = binder.Get<UIButton>("SubmitButton");
    // Looked up under the button's own name: this is the sprite that SetLook and the price and ad
    // branches swap to show the button's state.
    submitSprite = binder.Get<UISprite>("SubmitButton");
    commonPart = binder.Object("CommonPart");
    commonLabel = binder.Get<UILabel>("CommonLabel");
    coinPart = binder.Object("CoinPart");
    coinPriceLabel = binder.Get<UILabel>("CoinPriceLabel");
    adPart = binder.Object("AdPart");
    adLabel = binder.Get<UILabel>("AdLabel");
    adCounter = binder.Object("AdCounter");
    adCountLabel = binder.Get<UILabel>("AdCountLabel");
}

void UI_Shop::Awake() {
    UIMaster::Awake();
    KpUtil::Resize3vs4<UIAnchor>(&gameObject());
    // The cards have to exist before OpenTab's delayed centring searches for one.
    BuildLists();
    for (int i = 0; i < 3; ++i)
        OnClick(tabButtons[static_cast<size_t>(i)], [this, i] { OpenTab(static_cast<CharType>(i)); });
    OnClick(leftArrow, [this] { OnClickArrow(false); });
    OnClick(rightArrow, [this] { OnClickArrow(true); });
    OnClick(submitButton, [this] { OnClickSubmit(); });
    OnClick(coinButton, [] {
        PlaySound("SFX_1");
        KpUtil::SendGameEvent_NEW(GameEventType::View_UI, PrefabName::UI_Currency);
    });
    OnClick(closeButton, [] {
        PlaySound("SFX_2");
        RequestClose(PrefabName::UI_Shop);
    });
}

void UI_Shop::BuildLists() {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    const auto* recipe = AssetBundleManager::Instance()->Load_Prefab(std::string("Item_CharacterList"));
    if (!data || !recipe) {
        LOG_ERROR("shop: {} — no character cards",
                  data ? "no card template 'Item_CharacterList'" : "no data table");
        return;
    }
    for (const Character_Node& row : data->character_list) {
        const int family = FamilyOf(row);
        // A row with an unknown family, or one whose list is not in the template, gets no card.
        // RefreshCount still counts such a row if its type is the selected one, because it reads
        // the table and not the cards.
        if (!IsFamily(family) || !lists[static_cast<size_t>(family)] ||
            !lists[static_cast<size_t>(family)]->content)
            continue;
        auto& cards = cardLists[static_cast<size_t>(family)];
        GameObject* card = (*recipe)(lists[static_cast<size_t>(family)]->content);
        auto* item = card ? card->GetComponent<Item_CharacterList>() : nullptr;
        if (!item) continue;
        // Cards keep the table's order; their spacing is the list's own.
        card->localPosition = {kCardSpacing * static_cast<float>(cards.size()), 0, 0};
        item->SetData(&row);
        item->Refresh();
        if (DataManager::GetData().characterInfo.HasCharacter(row.idx)) item->HideStates();
        cards.push_back(item);
    }
    for (int i = 0; i < 3; ++i) {
        UIScrollView* list = lists[static_cast<size_t>(i)];
        if (!list) continue;
        list->onCenter = [this](GameObject* card) { OnCentered(card); };
        // The two first lists clear the choice as a drag starts, the last one as it ends.
        if (i < 2)
            list->onDragStarted = [this] { OnDragStep(); };
        else
            list->onDragFinished = [this] { OnDragStep(); };
    }
    built_ = true;
}

void UI_Shop::OnEnable() {
    // Read back at every showing, so a cool-down started earlier goes on after the shop is
    // reopened.
    _lastAdViewTime = AdCoolDown::LastAdTime(kAdRemainKey).value_or(kNoAdYet);
    RegisterGameEvent(GameEventType::Update_Coin);
    RegisterGameEvent(GameEventType::Watch_Ads_Character_Complete);
    RegisterGameEvent(GameEventType::Purchased_Character);
    RegisterGameEvent(GameEventType::Update_CharacterIndex);
    RegisterGameEvent(GameEventType::Update_Character_Move_Url);
    Refresh();
}

void UI_Shop::OnDisable() {
    // A centring that is still waiting must not act on a hidden shop.
    StopAllRoutines();
    UnregisterGameEvent(nullptr);
}

void UI_Shop::Refresh() {
    const UserData& data = DataManager::GetData();
    SetCaption(titleLabel, "lobby_0002");
    SetCoinText(coinLabel, data.commonInfo.coin);
    KpUtil::SetText(nameLabel, "");
    RefreshNewMarks();
    if (submitButton) submitButton->gameObject().SetActive(false);
    const Character_Node* selected =
        TableManager::Instance()->GetCharacterList(data.characterInfo.currentCharacter);
    // Opens on the family of the character in use. KOVA is the fallback when that character has no
    // table row or its type is outside the three families.
    OpenTab(selected && IsFamily(FamilyOf(*selected)) ? selected->type : CharType::KOVA);
}

void UI_Shop::HandleGameEvent(GameEvent& ge) {
    switch (ge.event_type) {
        case GameEventType::Update_Coin:
            SetCoinText(coinLabel, ge.ReadInt());
            break;
        // Follows an ad that was counted for a character. With a price of 3 and 1 watched, the
        // counter shows "2". At 3 watched, OnClickSubmit runs as if pressed, and its ADS branch
        // finds enough views and purchases instead of starting another ad.
        case GameEventType::Watch_Ads_Character_Complete: {
            if (!currentCharacterTable) break;
            const Character_Node& row = *currentCharacterTable;
            const int watched = DataManager::GetData().characterInfo.GetWatchCount(row.idx);
            if (row.char_type == CharacterPurchaseType::ADS && watched >= row.char_price)
                OnClickSubmit();
            else
                KpUtil::SetText(adCountLabel, std::to_string(std::max(0, row.char_price - watched)));
            break;
        }
        case GameEventType::Update_CharacterIndex:
            if (commonPart && commonPart->activeSelf() && currentCharacterTable)
                SetCaption(commonLabel, "btn_0006");
            break;
        case GameEventType::Purchased_Character:
            ShowPart(commonPart);
            if (currentCharacterTable) {
                // Moves the state on from Enable_Purchase, so the next press puts the character in
                // use instead of buying it again.
                submitState = SubmitState::Have;
                SetCaption(commonLabel, "btn_0007");
            }
            break;
        // The visit to a character's link has been recorded. A free character is granted first,
        // and OnCentered then works out state and button afresh, so it already sees the new owner
        // status.
        case GameEventType::Update_Character_Move_Url:
            if (currentCharacterTable && centeredObj) {
                if (currentCharacterTable->char_type == CharacterPurchaseType::FREE)
                    DataManager::GetData().characterInfo.PurchasedCharacter(*currentCharacterTable);
                OnCentered(centeredObj);
            }
            break;
        default:
            break;
    }
}

// A linear search by character index. Null means that the family is out of range or has no such
// card, which CenterLater takes as the cue to fall back to the middle card.
Item_CharacterList* UI_Shop::FindCard(int family, int idx) const {
    if (!IsFamily(family)) return nullptr;
    for (Item_CharacterList* c : cardLists[static_cast<size_t>(family)])
        if (c->GetCharacterIndex() == idx) return c;
    return nullptr;
}

void UI_Shop::OpenTab(CharType familyType) {
    const int family = static_cast<int>(familyType);
    if (!IsFamily(family)) return;
    PlaySound("SFX_1");
    // Set before RefreshCount below, which counts the rows of this family.
    selectCharType = familyType;
    // What was centred in the list left behind is no longer on screen to be bought.
    currentCharacterTable = nullptr;
    centeredObj = nullptr;
    KpUtil::SetText(nameLabel, "");
    KpUtil::SetText(skinLabel, "");
    if (submitButton) submitButton->gameObject().SetActive(false);
    for (int i = 0; i < 3; ++i) {
        if (lists[static_cast<size_t>(i)]) lists[static_cast<size_t>(i)]->gameObject().SetActive(i == family);
        if (tabSelected[static_cast<size_t>(i)]) tabSelected[static_cast<size_t>(i)]->SetActive(i == family);
    }
    RefreshCount();
    // Quick tab changes would otherwise leave several centrings waiting, and an older one could
    // select a card in a list that is already hidden.
    StopAllRoutines();
    StartRoutine(CenterLater(family, DataManager::GetData().characterInfo.currentCharacter));
}

// Both arguments are taken by value, so they live in the coroutine across the wait. The list is
// looked up after the wait, and a missing one ends the routine quietly.
Routine UI_Shop::CenterLater(int family, int idx) {
    co_await RealSeconds{kCenterDelay};
    UIScrollView* list = lists[static_cast<size_t>(family)];
    if (!list) co_return;
    // A family without the character in use opens on the card in the middle of its list, as a
    // centring list does by itself; otherwise the tab would show no character and no button.
    if (Item_CharacterList* card = FindCard(family, idx)) list->CenterOn(&card->gameObject());
    else if (!currentCharacterTable && !list->isDragging()) list->Recenter();  // unless the player chose first
}

void UI_Shop::OnDragStep() {
    KpUtil::SetText(nameLabel, "");
    KpUtil::SetText(skinLabel, "");
    KpUtil::SetText(countLabel, "");
    if (submitButton) submitButton->gameObject().SetActive(false);
    // With no choice and a hidden button, nothing can be bought while the list is moving. The -1
    // sent next tells listeners that no character is centred; OnCentered later sends the real
    // index.
    currentCharacterTable = nullptr;
    KpUtil::SendGameEvent_NEW(GameEventType::Centered_CharacterList, -1);
    PlaySound("SFX_1");
}

// Shows one part of the button and hides the others. The counter belongs to the ad part, so
// passing adPart turns on both, while passing null turns off all four.
void UI_Shop::ShowPart(GameObject* part) {
    for (GameObject* p : {commonPart, coinPart, adPart, adCounter})
        if (p) p->SetActive(p == part || (part == adPart && p == adCounter));
}

void UI_Shop::SetLook(const char* sprite, Color effect) {
    if (submitSprite) submitSprite->SetSpriteName(sprite);
    for (UILabel* l : {commonLabel, coinPriceLabel, adLabel}) SetLabelColors(l, effect);
}

// Turns the centred card into the current choice: it derives submitState, grants what is already
// earned, draws the button, and then updates cards and arrows. It may run again for the same card,
// as after a link visit, so each step starts from the stored user data.
void UI_Shop::OnCentered(GameObject* card) {
    auto* item = card ? card->GetComponent<Item_CharacterList>() : nullptr;
    if (!item || !item->tableData) return;
    UserData& data = DataManager::GetData();
    UserData::CharacterInfo& chars = data.characterInfo;
    const Character_Node& row = *item->tableData;
    centeredObj = card;
    // Points at the card's table row instead of copying it.
    currentCharacterTable = &row;
    SetCaption(nameLabel, row.char_name);
    SetCaption(skinLabel, row.char_caption);
    RefreshCount();
    if (submitButton) {
        submitButton->gameObject().SetActive(true);
        submitButton->SetEnabled(true);
    }
    // A starting look that ShowButtonFor may override. The state without any visible part, a free
    // character waiting to be granted, keeps this one.
    SetLook("btn_gr_jp", kEnabledColor);

    // A quest takes precedence over a link: with quest_open set, a visited link alone does not
    // meet the condition. A row with neither has nothing to wait for.
    const bool condition = row.quest_open  ? data.questInfo.IsClearQuest(row.quest_id)
                           : row.HasLink() ? chars.IsMovedLink(row.idx)
                                           : true;
    // These kinds are not sold through the button, so until owned they stay Locked even when the
    // condition is met.
    const bool special = row.char_type == CharacterPurchaseType::GACHA ||
                         row.char_type == CharacterPurchaseType::ATTEND ||
                         row.char_type == CharacterPurchaseType::POINT;
    // Tested from the strongest claim down: the character in use is Used although it may also be
    // owned, and an owned one is Have whatever its quest or link says.
    if (chars.currentCharacter == row.idx)
        submitState = SubmitState::Used;
    else if (chars.HasCharacter(row.idx))
        submitState = SubmitState::Have;
    else if (!special && condition)
        submitState = SubmitState::Enable_Purchase;
    else
        submitState = SubmitState::Locked;

    // Grants a character whose high-score mark is reached, at the moment its card is centred. For
    // a mark of 500, a high score of 500 is enough and 499 is not. The HasCharacter test skips one
    // already owned. This has to come before ShowButtonFor, or the button would still be drawn as
    // locked.
    for (auto [idx, score] : kScoreUnlocks) {
        if (idx != row.idx || data.commonInfo.highScore < score || chars.HasCharacter(idx)) continue;
        chars.ownedCharacterList.push_back(idx);
        DataManager::SetUserData();
        submitState = chars.currentCharacter == idx ? SubmitState::Used : SubmitState::Have;
    }

    ShowButtonFor(row);
    // The required views are already there, for example counted while another card was centred, so
    // the purchase needs no press.
    if (submitState == SubmitState::Enable_Purchase && row.char_type == CharacterPurchaseType::ADS &&
        chars.GetWatchCount(row.idx) >= row.char_price) {
        chars.PurchasedCharacter(row);
        return;
    }

    // Needs no IsFamily check: BuildLists makes cards only for rows that passed it.
    const auto& cards = cardLists[static_cast<size_t>(FamilyOf(row))];
    for (size_t i = 0; i < cards.size(); ++i) {
        if (cards[i]->childTransform) {
            cards[i]->childTransform->localScale = Vec3::One();
            cards[i]->childTransform->localPosition = {0, -30, 0};
        }
        if (cards[i] != item) continue;
        // The arrows start from this index when looking for a neighbour.
        scrollFocusCharIndex = row.idx;
        if (leftArrow) {
            leftArrow->gameObject().SetActive(true);
            leftArrow->SetEnabled(i > 0);
        }
        if (rightArrow) {
            rightArrow->gameObject().SetActive(true);
            // Written as i + 1 < size so that no unsigned subtraction is needed. On a family's
            // single card both arrows are shown but disabled.
            rightArrow->SetEnabled(i + 1 < cards.size());
        }
    }
    for (Item_CharacterList* c : cards) c->SetDisable(c != item);
    KpUtil::SendGameEvent_NEW(GameEventType::Centered_CharacterList, row.idx);
}

// Draws the button from submitState, which the caller must have set for this row. It changes the
// appearance and the ad button's enabled flag, and makes no purchase itself.
void UI_Shop::ShowButtonFor(const Character_Node& row) {
    const UserData& data = DataManager::GetData();
    switch (submitState) {
        case SubmitState::Used:
            ShowPart(commonPart);
            SetCaption(commonLabel, "btn_0006");
            SetLook("btn_bg_09_jp", kInUseColor);
            return;
        case SubmitState::Have:
            ShowPart(commonPart);
            SetCaption(commonLabel, "btn_0007");
            SetLook("btn_gr_jp", kEnabledColor);
            return;
        case SubmitState::Enable_Purchase:
            switch (row.char_type) {
                case CharacterPurchaseType::COIN:
                    ShowPart(coinPart);
                    KpUtil::SetText(coinPriceLabel,
                                    Culture::FormatNumber(static_cast<int64_t>(row.char_price)));
                    // Too few coins gives the button its grey look but leaves it enabled, so a
                    // press still reaches OnClickSubmit and explains itself with a toast.
                    if (data.commonInfo.coin < row.char_price) {
                        if (submitSprite) submitSprite->SetSpriteName("btn_bg_g_1_jp");
                        SetLabelColors(coinPriceLabel, kDisabledColor, kLockedColor);
                    } else {
                        if (submitSprite) submitSprite->SetSpriteName("btn_gr_jp");
                        SetLabelColors(coinPriceLabel, kCoinEffectColor, kCoinTextColor);
                    }
                    return;
                case CharacterPurchaseType::ADS:
                    ShowPart(adPart);
                    SetCaption(adLabel, "inappprice_0001");
                    // Must follow ShowPart(adPart), because UpdateAdButton leaves the button alone
                    // while that part is hidden.
                    UpdateAdButton(true);
                    // Shows the views still needed: price 5 with 2 watched gives "3". The clamp
                    // keeps a surplus from showing as a negative number.
                    KpUtil::SetText(adCountLabel,
                                    std::to_string(std::max(
                                        0, row.char_price - data.characterInfo.GetWatchCount(row.idx))));
                    return;
                default:
                    ShowPart(nullptr);
                    return;  // a free character waits for its quest or link
            }
        case SubmitState::Locked:
            ShowPart(commonPart);
            if (row.char_type == CharacterPurchaseType::POINT) {
                if (data.commonInfo.highScore >= row.char_price) return;
                if (row.HasLink())
                    SetCaption(commonLabel, "btn_0017");
                else
                    KpUtil::SetText(commonLabel, std::to_string(row.char_price) + Caption("etc_020"));
            } else {
                SetCaption(commonLabel, row.HasLink() ? "btn_0017" : "btn_0016");
            }
            SetLook("btn_bg_g_1_jp", kLockedColor);
            return;
    }
}

void UI_Shop::OnClickSubmit() {
    PlaySound("SFX_1");
    // A drag or a tab change has cleared the choice; there is nothing to act on.
    if (!currentCharacterTable) return;
    const Character_Node& row = *currentCharacterTable;
    UserData& data = DataManager::GetData();
    UserData::CharacterInfo& chars = data.characterInfo;
    bool markRemoved = false;
    switch (submitState) {
        case SubmitState::Locked:
            if (row.HasLink()) {
                chars.UpdateURL(row.idx);  // the shop grants a free link character on the event
                UrlOpener::Open(row.url_link);
            } else {
                Toast(row.char_type == CharacterPurchaseType::POINT ? "warning_0021" : "warning_0004");
            }
            break;
        case SubmitState::Enable_Purchase:
            if (row.char_type == CharacterPurchaseType::COIN) {
                // Checked again here because the button stays enabled when the coins do not
                // suffice.
                if (data.commonInfo.coin < row.char_price) {
                    Toast("warning_0005");
                    break;
                }
                chars.PurchasedCharacter(row);
                if (submitSprite) submitSprite->SetSpriteName("btn_bg_09_jp");
            } else if (row.char_type == CharacterPurchaseType::ADS) {
                if (chars.GetWatchCount(row.idx) < row.char_price) {
                    // Copied because the player may have another card centred when the ad ends;
                    // the view must count for the character it was started for.
                    const int idx = row.idx;
                    // The callback holds a plain this and may arrive after the shop is gone. The
                    // token expires with the shop, and the result is then dropped.
                    std::weak_ptr<const bool> alive = AliveToken();
                    MetaAds::ViewVideo(ADType::Shop, [this, alive, idx](bool watched) {
                        if (!alive.expired()) OnAdResult(idx, watched);
                    });
                    // Leaves without saving, as nothing has changed yet; OnAdResult saves once the
                    // ad was watched.
                    return;
                }
                chars.PurchasedCharacter(row);
                if (submitSprite) submitSprite->SetSpriteName("btn_bg_09_jp");
            }
            break;
        case SubmitState::Have: {
            chars.ChangeCharacter(row.idx);
            SetLook("btn_bg_09_jp", kInUseColor);
            // A new character loses its mark when it is first put in use. Both icons of the family
            // are switched off, and RefreshNewMarks then turns them on again if another new
            // character of that family remains.
            if (auto it = chars.newAddCharacter.find(row.idx); it != chars.newAddCharacter.end()) {
                chars.newAddCharacter.erase(it);
                const int family = FamilyOf(row);
                if (IsFamily(family)) {
                    for (GameObject* m :
                         {notiIcons[static_cast<size_t>(family)], chknotiIcons[static_cast<size_t>(family)]})
                        if (m) m->SetActive(false);
                }
                RefreshNewMarks();
                markRemoved = true;
            }
            break;
        }
        case SubmitState::Used:
            break;
    }
    DataManager::SetUserData();  // every confirm is a saving moment
    // Putting a marked character in use does not change how many are owned, so the count can stay.
    // A purchase does change it.
    if (!markRemoved) RefreshCount();
}

void UI_Shop::OnAdResult(int idx, bool watched) {
    if (watched) {
        // The time is stored before UpdateAdButton(true), so that call already finds the cool-down
        // running and disables the button.
        _lastAdViewTime = AdCoolDown::StoreNow(kAdRemainKey);
        UserData& data = DataManager::GetData();
        data.commonInfo.UpdateViewReward(1);
        UpdateAdButton(true);
        KpUtil::SendGameEvent(GameEventType::ViewAD_Character, nullptr);
        // Counts the view for the character given at the start of the ad, and comes before the
        // save so that the new count is written with it.
        data.characterInfo.UpdateAds(idx);
        DataManager::SetUserData();
    } else {
        Toast("warning_0007");
    }
    PlaySound("BGM_1");
}

void UI_Shop::Update() {
    UpdateAdButton(false);
}

// Runs the ad cool-down. With full false, as on each frame, it rewrites just the countdown text
// while waiting. With full true, it also sets the sprite, colours and enabled flag.
// _lastAdViewText is the memory between calls: non-empty means that a cool-down was running.
void UI_Shop::UpdateAdButton(bool full) {
    const DateTime now = TimeUtils::NOW();
    // A last ad "in the future" (the clock was set back) would stretch the wait: count from now.
    if (_lastAdViewTime.ticks > now.ticks) _lastAdViewTime = {now.ticks, _lastAdViewTime.kind};
    const double elapsed = static_cast<double>(now.ticks - _lastAdViewTime.ticks) / DateTime::kTicksPerSecond;
    const bool hadText = !_lastAdViewText.empty();
    if (elapsed < kAdCoolDownSeconds) {
        const auto whole = static_cast<long long>(std::floor(elapsed));
        char buf[48];
        // Counts down from 04:59 to 00:00 over 300 seconds: 75 s elapsed gives 4 - 1 and 59 - 15,
        // so "03:44". The 4 and 59 are fixed, so kAdCoolDownSeconds must not go above 300, or the
        // minutes turn negative.
        std::snprintf(buf, sizeof buf, "%02lld:%02lld", 4 - whole / 60, 59 - whole % 60);
        _lastAdViewText = buf;
        if (!full) {
            if (adPart && adPart->activeSelf()) KpUtil::SetText(adLabel, _lastAdViewText);
            return;
        }
    } else {
        _lastAdViewText.clear();
        // The first frame after the wait still has hadText set and falls through to the full
        // redraw, which enables the button again. Later frames find the text empty and stop here.
        if (!full && !hadText) return;
    }
    if (!adPart || !adPart->activeSelf()) return;
    const bool coolingDown = !_lastAdViewText.empty();
    if (submitButton) submitButton->SetEnabled(!coolingDown);
    if (coolingDown) {
        if (submitSprite) submitSprite->SetSpriteName("btn_bg_g_1_jp");
        KpUtil::SetText(adLabel, _lastAdViewText);
        SetLabelColors(adLabel, kDisabledColor);
    } else {
        if (submitSprite) submitSprite->SetSpriteName("btn_gr_jp");
        SetCaption(adLabel, "inappprice_0001");
        SetLabelColors(adLabel, kEnabledColor);
    }
}

// Moves to the neighbour of the card last centred. In a list of 10, 11, 12 with 11 in focus, right
// goes to 12 and left to 10; at an end the target stays null and nothing moves. The choice itself
// changes when the list reports the new card to OnCentered.
void UI_Shop::OnClickArrow(bool right) {
    PlaySound("SFX_1");
    const int family = static_cast<int>(selectCharType);
    if (!IsFamily(family) || !lists[static_cast<size_t>(family)]) return;
    const auto& cards = cardLists[static_cast<size_t>(family)];
    if (cards.empty()) return;
    auto it = std::find_if(cards.begin(), cards.end(), [this](Item_CharacterList* c) {
        return c->GetCharacterIndex() == scrollFocusCharIndex;
    });
    Item_CharacterList* target = nullptr;
    if (right) {
        if (it != cards.end() && it + 1 != cards.end()) target = *(it + 1);
    } else if (it == cards.end()) {
        // The focused character is not in this list, for example because it belongs to another
        // family: left starts from the last card, while right does nothing.
        target = cards.back();
    } else if (it != cards.begin()) {
        target = *(it - 1);
    }
    if (target) lists[static_cast<size_t>(family)]->CenterOn(&target->gameObject());
}

void UI_Shop::RefreshNewMarks() {
    const auto& fresh = DataManager::GetData().characterInfo.newAddCharacter;
    for (size_t i = 0; i < 3; ++i) {
        // One new character of the family is enough to light both of its marks.
        const bool on = std::any_of(fresh.begin(), fresh.end(),
                                    [i](const auto& e) { return e.second == kFamilyNames[i]; });
        for (GameObject* m : {notiIcons[i], chknotiIcons[i]})
            if (m) m->SetActive(on);
    }
}

// Shows owned and total for the selected family: 3 owned of 12 rows reads "3/12". The label keeps
// its old text when the table is not available.
void UI_Shop::RefreshCount() {
    const TableContext_Data* data = TableManager::Instance()->GetData();
    if (!data) return;
    const auto& chars = DataManager::GetData().characterInfo;
    int owned = 0, all = 0;
    for (const Character_Node& row : data->character_list) {
        if (row.type != selectCharType) continue;
        ++all;
        if (chars.HasCharacter(row.idx)) ++owned;
    }
    KpUtil::SetText(countLabel, std::to_string(owned) + "/" + std::to_string(all));
}
