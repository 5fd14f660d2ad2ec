// Entry points of the asset writers; each returns false if its file could not be written.
#pragma once

#include <string>

bool write_starship(const std::string& path);
bool write_asteroid(const std::string& path);
bool write_backdrop(const std::string& path);

bool write_laser_sound(const std::string& path);
bool write_hit_sound(const std::string& path);
bool write_explosion_sound(const std::string& path);

bool write_level_song(const std::string& path);
