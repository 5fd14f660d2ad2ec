// Generates the game's sprites, backdrop, sound effects and music into one folder.
#include <allegro.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "assets.h"

namespace {

// Pairs each output file name with the function that writes it; the writer gets the full path and
// returns false when it fails.
struct AssetWriter {
  const char* file_name;
  bool (*write)(const std::string& path);
};

// main writes these in this order and stops at the first failure, so later files are then not
// produced.
const AssetWriter kAssets[] = {
    {"starship.bmp", write_starship},
    {"asteroid.bmp", write_asteroid},
    {"bg.bmp", write_backdrop},
    {"level1.mid", write_level_song},
    {"laser.wav", write_laser_sound},
    {"hit.wav", write_hit_sound},
    {"explode.wav", write_explosion_sound},
};

bool prepare_output_folder(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  // The second check catches a path that already exists but is not a folder.
  if (error || !std::filesystem::is_directory(folder, error)) {
    std::fprintf(stderr, "make_assets: cannot create output folder %s\n", folder.c_str());
    return false;
  }
  return true;
}

// Allegro is only needed for its bitmap writer, so it starts without any display driver.
bool start_allegro() {
  if (install_allegro(SYSTEM_NONE, &errno, atexit) != 0) {
    std::fprintf(stderr, "make_assets: cannot start Allegro: %s\n", allegro_error);
    return false;
  }
  // Bitmaps created after this call default to 24 bits per pixel, so it must precede every writer.
  set_color_depth(24);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // An empty argument would make every path start at the root, "/name".
  if (argc != 2 || argv[1][0] == '\0') {
    std::fprintf(stderr, "usage: make_assets OUTPUT_FOLDER\n");
    return 1;
  }
  const std::string folder = argv[1];
  if (!prepare_output_folder(folder) || !start_allegro()) return 1;
  for (const AssetWriter& asset : kAssets) {
    if (!asset.write(folder + "/" + asset.file_name)) return 1;
  }
  return 0;
}
END_OF_MAIN()
