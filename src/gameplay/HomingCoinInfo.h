#pragma once
// State of one flying pickup effect of a pool.
struct HomingCoinInfo {
    int uniqueIndex = 0;        // the effect's number in its pool (from 1)
    bool isActiveItem = false;  // flying
    bool isHit = false;         // arrived, or touched the character
};
