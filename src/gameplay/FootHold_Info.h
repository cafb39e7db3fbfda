#pragma once
// What a foothold object is told about its row: the row number, which of the row's footholds it
// is, and the table row it was drawn from (none for the start plate, row 0).
#include <memory>
#include <string>
#include <vector>

#include "tables/TableContext_Data.h"

// Sides and directions of one row's footholds, in placement order (the directions are kept, not read).
struct LineInfo {
    std::vector<SpawnPosition> spawnList;
    std::vector<Direction> directionList;
};

struct FootHold_Info {
    int number = 0;
    bool isSecondFoothold = false;
    bool isThirdFoothold = false;
    std::shared_ptr<LineInfo> lineInfoList;  // shared by the row's footholds
    SpawnPosition mySpwanPosition = SpawnPosition::CENTER;
    const FootHold_Node* firstTableInfo = nullptr;
    const SecondFootHold_Node* secondTableInfo = nullptr;
    const ThirdFootHold_Node* thirdTableInfo = nullptr;

    Property GetProperty() const {
        if (firstTableInfo) return firstTableInfo->fh_property;
        if (secondTableInfo) return secondTableInfo->fh_property;
        if (thirdTableInfo) return thirdTableInfo->fh_property;
        return Property::Invalid;
    }
    RespawnItemType GetRespawnItem() const {
        if (firstTableInfo) return firstTableInfo->respawn_item_type;
        if (secondTableInfo) return secondTableInfo->respawn_item_type;
        if (thirdTableInfo) return thirdTableInfo->respawn_item_type;
        return RespawnItemType::NONE;
    }
    std::string GetSoundID() const {
        if (firstTableInfo) return firstTableInfo->sound_id;
        if (secondTableInfo) return secondTableInfo->sound_id;
        if (thirdTableInfo) return thirdTableInfo->sound_id;
        return {};
    }
};
