#pragma once
// Identity and flags of one pooled foothold object.
struct FootHoldStateInfo {
    int itemUniqueIndex = 0;          // fixed: 1-60 main, 61-120 second, 121-180 third
    bool isSecondItem = false;        // the pool it belongs to
    bool isThirdItem = false;
    bool isSecondItem_Active = false;  // the pooled object is in use by a row
    bool isThirdItem_Active = false;
    bool isGroundedCharacter = false;  // the character stands on it

    void Init() { isGroundedCharacter = false; }
};
