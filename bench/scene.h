// scene: fills the game's tables with the scenes the benchmarks measure.
#pragma once

// The background's top edge in the typical scene: the whole 600 x 400 picture in view, the
// heaviest background blit of the 1761-tick slide.
constexpr float kTypicalBackgroundY = 40.0f;

constexpr int kTypicalStars = 214;  // where the starfield settles at normal speed
constexpr int kTypicalAsteroids = 10;
constexpr int kTypicalLasers = 6;  // Space held: one every 6 ticks, 12 pixels a tick

// A fresh game (ResetGameState) holding the ship, built the way start-up builds it, and
// stars, asteroids and lasers in the counts given, scattered the way play scatters them,
// from a fixed seed so every run draws the same scene. Asteroids stay above `asteroid_floor` so
// none strikes the ship within a short batch of ticks; lasers with `lasers_clear_of_asteroids` fly
// in the columns no asteroid ever reaches, so they keep testing every record instead of being spent
// on the first.
struct SceneShape {
  int stars;
  int asteroids;
  int lasers;
  int asteroid_floor;
  bool lasers_clear_of_asteroids;
};
void BuildScene(const SceneShape& shape);

// Every global the simulation changes, so a batch of ticks can start from the same scene.
struct WorldSnapshot;
WorldSnapshot* TakeSnapshot();
void RestoreSnapshot(const WorldSnapshot* snapshot);
void FreeSnapshot(WorldSnapshot* snapshot);
