/*
 * Asks the table manager only when it already exists, so progress code can read rows and constants
 * without creating it.
 */
#include "progress/UserDataTables.h"

#include "tables/TableManager.h"

namespace UserDataTables {

const TableContext_Data* Data() {
    return TableManager::Exists() ? TableManager::Instance()->GetData() : nullptr;
}

const std::vector<Achievement_Node>& AchievementRows() {
    // Static, because the function returns a reference that must outlive the call.
    static const std::vector<Achievement_Node> none;
    const TableContext_Data* data = Data();
    return data ? data->achievement_list : none;
}

float Constraint(FloatConstant c) {
    return TableManager::Exists() ? TableManager::Instance()->GetConstraint(c) : c.defaultValue;
}

}  // namespace UserDataTables
