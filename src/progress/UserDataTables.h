#pragma once
// The loaded data table as the progress record reads it, without creating a table manager:
// before the tables load, lookups see no rows and constants give their code defaults.
#include <vector>

#include "tables/TableConstants.h"
#include "tables/TableContext_Data.h"

namespace UserDataTables {
// Null until the data table is loaded.
const TableContext_Data* Data();
const std::vector<Achievement_Node>& AchievementRows();
float Constraint(FloatConstant c);
}  // namespace UserDataTables
