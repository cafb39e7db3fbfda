#pragma once
// Where the current foothold group's sequence stands while rows are drawn.
struct NextCreateFoothold_GorupInfo {
    int beforeGroupIndex = 0;        // group of the previous row; 0 = none
    int nexInnerFootgoldNumber = 1;  // sequence number the next row of the same group uses

    void Init() { beforeGroupIndex = 0; }
    // The sequence number of a row of `group`: continues while the group stays, restarts at 1.
    int GetInnerFootHoldNumber(int group) {
        if (beforeGroupIndex != 0 && beforeGroupIndex == group) return nexInnerFootgoldNumber;
        beforeGroupIndex = group;
        return 1;
    }
};
