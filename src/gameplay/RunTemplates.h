#pragma once
// The object templates of a run, built from the Common and character atlases: "Item_Foothold"
// (every kind's plate, its special trigger, pickups and effects) and "Item_Character" (pose groups,
// body sets, effects, the magnet field). Registered under "Prefabs/{name}".
namespace RunTemplates {
// Playfield drawing order (world renderables, below every screen).
inline constexpr int kFootholdDepth = 10;
inline constexpr int kPickupDepth = 12;
inline constexpr int kCharacterDepth = 20;

void Register();
}  // namespace RunTemplates
