#pragma once
// The sound table: one row per logical sound ("SFX_1", "BGM_1" …) and the clips that play it.
#include <string>
#include <vector>

#include "core/KpJson.h"

struct TableContext_Sound {
    struct Node {
        int32_t idx = 0;
        std::string sound_type;  // "BGM" marks music
        std::string sound_name;  // the name PlaySound and StopSound carry
        std::string file_name;
        std::string additional_file_name1;  // "-" or empty for none
        std::string additional_file_name2;
        std::string file_path;  // joined directly before the file names
        float sound_size = 0.0f;  // volume, 0..1
        bool loop = false;
        float ran_min = 0.0f;  // seconds
        float ran_max = 0.0f;
    };
    std::vector<Node> sound_list;
};
KP_RECORD(TableContext_Sound::Node, idx, sound_type, sound_name, file_name, additional_file_name1,
          additional_file_name2, file_path, sound_size, loop, ran_min, ran_max)
KP_RECORD(TableContext_Sound, sound_list)
