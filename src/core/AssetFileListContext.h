#pragma once
// The asset server's file list ("AssetFileList.json"): the bundle to fetch and its cache version.
#include <cstdint>
#include <string>
#include <vector>

#include "core/KpJson.h"

struct AssetFileInfo {
    uint32_t version = 0;   // cache version of the bundle
    std::string assetname;  // not read
    std::string uri;        // the bundle's file name next to the list
};
KP_RECORD(AssetFileInfo, version, assetname, uri)

struct AssetFileListContext {
    std::vector<AssetFileInfo> datatable;  // only the first element is used
};
KP_RECORD(AssetFileListContext, datatable)
