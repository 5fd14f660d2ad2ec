// replay: recorded games played headless through the real game code and the real rand(),
// with a readable digest of the world at fixed ticks compared against the kept expected file.
#include <allegro.h>

#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "game/assets.h"
#include "game/effects.h"
#include "game/lasers.h"
#include "game/ship.h"
#include "game/stars.h"
#include "game/tick.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/frame.h"
#include "shell/reset.h"
#include "support/headless.h"
#include "support/key_buffer.h"
#include "support/stand_ins.h"
#include "world/tables.h"

namespace {

// A key held on `length` ticks from tick `from`, again every `period` ticks (0: once), up
// to tick `until` (0: to the end of the game).
struct Hold {
  int key;
  long from;
  long length;
  long period;
  long until;
};

struct Game {
  const char* name;
  unsigned seed;
  long ticks;
  std::vector<Hold> holds;
};

// The recorded games. The ship is 50 pixels wide and asteroids only ever cover columns 20 to
// 488, so a ship kept at the right edge (columns 590 to 639) outlives any number of them.
const std::vector<Game> kGames = {
    // Hugs the right edge, darting left into the rocks' columns and back, firing in bursts
    // and speeding the stars now and then.
    {"survival",
     20261212,
     40000,
     {{KEY_RIGHT, 1, 80, 0, 0},
      {KEY_LEFT, 400, 18, 700, 0},
      {KEY_RIGHT, 450, 40, 700, 0},
      {KEY_UP, 150, 20, 900, 0},
      {KEY_DOWN, 600, 25, 900, 0},
      {KEY_SPACE, 200, 120, 500, 0},
      {KEY_LSHIFT, 1000, 300, 2300, 0}}},
    // Weaves through the middle of the field until the shields run out, then the world goes on
    // without the ship.
    {"lost",
     7,
     20000,
     {{KEY_LEFT, 1, 25, 160, 0},
      {KEY_RIGHT, 80, 25, 160, 0},
      {KEY_UP, 30, 10, 400, 0},
      {KEY_DOWN, 230, 10, 400, 0}}},
    // Space held from the first tick to the last, sweeping the middle of the field.
    {"space",
     4242,
     30000,
     {{KEY_SPACE, 1, 30000, 0, 0}, {KEY_LEFT, 50, 40, 240, 0}, {KEY_RIGHT, 170, 40, 240, 0}}},
    // Left Shift held throughout after a first move, the ship parked at the right edge.
    {"shift",
     99,
     25000,
     {{KEY_RIGHT, 1, 60, 0, 0}, {KEY_LSHIFT, 20, 25000, 0, 0}, {KEY_SPACE, 3000, 60, 1000, 0}}},
};

const char* KeyName(int k) {
  switch (k) {
    case KEY_LEFT:
      return "LEFT";
    case KEY_RIGHT:
      return "RIGHT";
    case KEY_UP:
      return "UP";
    case KEY_DOWN:
      return "DOWN";
    case KEY_SPACE:
      return "SPACE";
    case KEY_LSHIFT:
      return "LSHIFT";
  }
  return "?";
}

bool Held(const Hold& hold, long tick) {
  if (tick < hold.from || (hold.until != 0 && tick > hold.until)) return false;
  const long since = tick - hold.from;
  return (hold.period == 0 ? since : since % hold.period) < hold.length;
}

// The effects the game played, captured where the library would have played them.
struct Effect {
  long tick;
  char what;
  int volume, pan, frequency;
};
std::vector<Effect> effects;
long current_tick = 0;

char EffectLetter(const SAMPLE* sample) {
  if (sample == laserbeep) return 'L';
  if (sample == hitpow) return 'H';
  if (sample == explode) return 'E';
  return '?';
}

// FNV-1a over the digest's raw values, so that a difference in any field shows at the next
// line even where the readable fields agree.
struct Hash {
  std::uint32_t h = 2166136261u;
  void Add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; i++) h = (h ^ bytes[i]) * 16777619u;
  }
  void Int(long v) { Add(&v, sizeof v); }
  void Float(float v) { Add(&v, sizeof v); }
  void Record(const CGameObject& r) {
    for (long v : {r.type, r.state, r.x, r.y, r.width, r.height, r.damage, r.shields, r.frames,
                   r.counter, r.drawtype, r.delay}) {
      Int(v);
    }
    Float(r.vx);
    Float(r.vy);
    Int(r.sprite == nullptr ? 0 : r.sprite == ship ? 1 : r.sprite == asteroid ? 2 : 3);
  }
};

std::string Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Format(const char* format, ...) {
  char line[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return line;
}

std::string RecordText(const CGameObject& r) {
  return Format(
      "type %d state %d x %d y %d w %d h %d vx %.2f vy %.2f damage %d shields %d "
      "counter %d drawtype %d",
      r.type, r.state, r.x, r.y, r.width, r.height, r.vx, r.vy, r.damage, r.shields, r.counter,
      r.drawtype);
}

// One line every 100 ticks: the counts and readouts, the ship, the effects since the last
// line and a hash of everything, so the first differing tick is found to within 100.
std::string BriefLine(long tick, size_t& effects_seen) {
  Hash hash;
  for (int i = 0; i < objectcount; i++) hash.Record(objects[i]);
  for (int i = 0; i < lasercount; i++) hash.Record(lasers[i]);
  for (int i = 0; i < starcount; i++) hash.Record(starfield[i]);
  hash.Record(lost_ship);
  for (long v : {objectcount, lasercount, starcount, score, distance, distancetimer, lasertimer,
                 laseroffset, static_cast<int>(DEAD)}) {
    hash.Int(v);
  }
  for (bool flag : {MOVE_LEFT, MOVE_RIGHT, MOVE_UP, MOVE_DOWN, MOVE_TURBO}) hash.Int(flag);
  hash.Float(bgx);
  int counts[3] = {0, 0, 0};
  for (; effects_seen < effects.size(); effects_seen++) {
    const Effect& e = effects[effects_seen];
    hash.Int(e.tick);
    hash.Int(e.what);
    hash.Int(e.volume);
    hash.Int(e.pan);
    hash.Int(e.frequency);
    counts[e.what == 'L' ? 0 : e.what == 'H' ? 1 : 2]++;
  }
  const CGameObject& shown = DEAD ? lost_ship : *player;
  const CGameObject& newest = objects[objectcount > 0 ? objectcount - 1 : 0];
  return Format(
      "tick %ld objects %d lasers %d stars %d score %d distance %d DEAD %d bgx %.1f "
      "ship%s %d,%d v %.2f,%.2f shields %d newest %d,%d effects L%d H%d E%d hash %08x",
      tick, objectcount, lasercount, starcount, score, distance, DEAD ? 1 : 0, bgx,
      DEAD ? " lost at" : "", shown.x, shown.y, shown.vx, shown.vy, shown.shields, newest.x,
      newest.y, counts[0], counts[1], counts[2], hash.h);
}

// Every 1000 ticks: a few whole records and the last effects, readable.
void AddBlock(long tick, std::vector<std::string>& out) {
  out.push_back(
      Format("tick %ld ship %s", tick,
             DEAD ? ("lost " + RecordText(lost_ship)).c_str() : RecordText(*player).c_str()));
  const int first = DEAD ? 0 : 1;
  for (int i = first; i < objectcount && i < first + 3; i++) {
    out.push_back(Format("tick %ld objects[%d] %s", tick, i, RecordText(objects[i]).c_str()));
  }
  if (lasercount > 0) {
    const CLaser& l = lasers[lasercount - 1];
    out.push_back(
        Format("tick %ld lasers[%d] x %d y %d vy %.0f", tick, lasercount - 1, l.x, l.y, l.vy));
  }
  for (int i : {0, starcount - 1}) {
    if (i < 0) continue;
    const CStar& s = starfield[i];
    out.push_back(Format("tick %ld starfield[%d] x %d y %d vy %.0f size %d", tick, i, s.x, s.y,
                         s.vy, s.width));
  }
  std::string last = Format("tick %ld last effects", tick);
  const size_t from = effects.size() > 5 ? effects.size() - 5 : 0;
  for (size_t i = from; i < effects.size(); i++) {
    const Effect& e = effects[i];
    last += Format(" %c@%ld(vol %d pan %d)", e.what, e.tick, e.volume, e.pan);
  }
  out.push_back(last);
}

// The surfaces, pictures and sounds of start-up, in memory, at the sizes of the generated
// pictures (only their sizes reach the rules).
bool MakeAssets() {
  testworld::MakeStandInAssets();
  testworld::MakeStandInSurfaces(true);
  animation_type = ANIMATION_BACK_BUFFER;
  sound_ready = true;
  // Painted before the seed, as start-up does; the frames take the first 128 draws.
  return generate_explosions();
}

std::vector<std::string> Play(const Game& game) {
  std::vector<std::string> out;
  out.push_back(Format("game %s seed %u ticks %ld", game.name, game.seed, game.ticks));
  for (const Hold& h : game.holds) {
    std::string line = Format("hold %s from %ld for %ld", KeyName(h.key), h.from, h.length);
    if (h.period != 0) line += Format(" every %ld", h.period);
    if (h.until != 0) line += Format(" until %ld", h.until);
    out.push_back(line);
  }
  ResetGameState();
  effects.clear();
  key_buffer::holds_key = false;
  std::srand(game.seed);
  InitPlayerShip();
  size_t effects_seen = 0;
  // Drawing adds nothing to the digest; it is there to meet every state a game reaches.
  constexpr long kDrawEvery = 37;
  for (current_tick = 1; current_tick <= game.ticks; current_tick++) {
    // Several holds may name one key: it is down while any of them holds it.
    for (const Hold& h : game.holds) key[h.key] = 0;
    for (const Hold& h : game.holds) {
      if (!Held(h, current_tick)) continue;
      key[h.key] = 1;
      key_buffer::holds_key = true;  // the first key held fills the buffer
    }
    SimulateTick();
    if (current_tick % kDrawEvery == 0) Draw();
    if (current_tick % 100 == 0) out.push_back(BriefLine(current_tick, effects_seen));
    if (current_tick % 1000 == 0) AddBlock(current_tick, out);
  }
  return out;
}

const Game* FindGame(const std::string& name) {
  for (const Game& game : kGames) {
    if (name == game.name) return &game;
  }
  return nullptr;
}

bool WriteLines(const std::string& path, const std::vector<std::string>& lines) {
  std::ofstream file(path);
  for (const std::string& line : lines) file << line << '\n';
  return static_cast<bool>(file);
}

// The tick a digest line belongs to, or the line itself for the header.
std::string Where(const std::string& line) {
  if (line.rfind("tick ", 0) != 0) return "the header";
  return "tick " + line.substr(5, line.find(' ', 5) - 5);
}

int Compare(const Game& game, const std::string& expected_path) {
  std::ifstream file(expected_path);
  if (!file) {
    std::fprintf(stderr, "replay %s: cannot read %s\n", game.name, expected_path.c_str());
    return 1;
  }
  std::vector<std::string> expected;
  for (std::string line; std::getline(file, line);) expected.push_back(line);
  const std::vector<std::string> actual = Play(game);
  for (size_t i = 0; i < expected.size() || i < actual.size(); i++) {
    const std::string want = i < expected.size() ? expected[i] : "(end of file)";
    const std::string got = i < actual.size() ? actual[i] : "(end of replay)";
    if (want == got) continue;
    const std::string actual_path = std::string(game.name) + ".actual.txt";
    WriteLines(actual_path, actual);
    std::fprintf(stderr,
                 "replay %s: first difference at %s (line %zu of %s)\n  expected: %s\n"
                 "  actual:   %s\nwhole replay written to %s; if play was meant to change, "
                 "refresh with tools/refresh-replays.sh\n",
                 game.name, Where(i < actual.size() ? got : want).c_str(), i + 1,
                 expected_path.c_str(), want.c_str(), got.c_str(), actual_path.c_str());
    return 1;
  }
  std::printf("replay %s: %zu lines match over %ld ticks\n", game.name, actual.size(), game.ticks);
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: replay_run GAME EXPECTED   compare a game with its expected digest\n"
               "       replay_run GAME --write FILE   write the game's digest\n"
               "       replay_run --list             name the recorded games\n");
  return 2;
}

}  // namespace

int play_sample(AL_CONST SAMPLE* sample, int volume, int pan, int frequency, int) {
  effects.push_back({current_tick, EffectLetter(sample), volume, pan, frequency});
  return 0;
}

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const Game& game : kGames) std::printf("%s\n", game.name);
    return 0;
  }
  if (argc < 3) return Usage();
  const Game* game = FindGame(argv[1]);
  if (game == nullptr) {
    std::fprintf(stderr, "replay_run: no recorded game named %s\n", argv[1]);
    return 2;
  }
  if (!StartLibraryHeadless("replay_run") || !MakeAssets()) return 1;
  if (std::strcmp(argv[2], "--write") == 0) {
    if (argc != 4) return Usage();
    return WriteLines(argv[3], Play(*game)) ? 0 : 1;
  }
  return Compare(*game, argv[2]);
}
