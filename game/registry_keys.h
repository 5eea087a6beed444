// The game's keys in the registry, under the platform's key for games.
#pragma once

inline constexpr char kGameKey[] = "Game\\Tarvo";  // its "Path" is the game's folder
inline constexpr char kSettingsKey[] = "Game\\Tarvo\\Settings";
