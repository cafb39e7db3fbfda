#pragma once
// The caption table: one row per caption key with a text column per caption language.
#include <string>
#include <unordered_map>
#include <vector>

#include "core/KpJson.h"

struct Caption_Node {
    std::string caption_id;  // the key, e.g. "lobby_0001"
    std::string caption_en;
    std::string caption_kr;
    std::string caption_pt;
    std::string caption_sp;
    std::string caption_fr;
    std::string caption_de;
    std::string caption_jp;
    std::string caption_cn;
    std::string caption_pl;
    std::string caption_idn;
};
KP_RECORD(Caption_Node, caption_id, caption_en, caption_kr, caption_pt, caption_sp, caption_fr, caption_de, caption_jp,
          caption_cn, caption_pl, caption_idn)

struct TableContext_Caption {
    std::vector<Caption_Node> caption_all;
};
KP_RECORD(TableContext_Caption, caption_all)

// The captions of one language by key.
struct CaptionData {
    std::unordered_map<std::string, std::string> dict;
};
