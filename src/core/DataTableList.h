#pragma once
// The three designer table texts. Inside the content each is named after its member with the
// ending "_xlsx" written ".xlsx" (e.g. "DT_QH_Datas.xlsx").
#include <array>
#include <string>
#include <string_view>

enum class DataTableList { DT_QH_Caption_xlsx = 0, DT_QH_Datas_xlsx = 1, DT_QH_Sound_xlsx = 2 };

constexpr std::array<DataTableList, 3> kAllDataTables{DataTableList::DT_QH_Caption_xlsx,
                                                      DataTableList::DT_QH_Datas_xlsx,
                                                      DataTableList::DT_QH_Sound_xlsx};

constexpr std::string_view DataTableMemberName(DataTableList t) {
    switch (t) {
        case DataTableList::DT_QH_Caption_xlsx: return "DT_QH_Caption_xlsx";
        case DataTableList::DT_QH_Datas_xlsx: return "DT_QH_Datas_xlsx";
        case DataTableList::DT_QH_Sound_xlsx: return "DT_QH_Sound_xlsx";
    }
    return "";
}

// "DT_QH_Datas_xlsx" → "DT_QH_Datas.xlsx".
inline std::string DataTableAssetName(DataTableList t) {
    std::string name(DataTableMemberName(t));
    return name.substr(0, name.size() - 5) + ".xlsx";
}
