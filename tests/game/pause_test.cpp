// pause_test: the player's pause from P, Pause and a pad's Start and Select, pass by pass,
// beside the desktop's focus.
#include "game/pause.h"

#include <allegro.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/effects.h"
#include "support/fakes.h"

namespace {

// Who holds the game: the focus, the player.
struct Held {
  bool focused;
  bool by_player;
};

// One loop pass: the controls as found, the focus, and what the pass must leave.
struct Pass {
  const char* held;  // 'p' a press of P or Pause came; held: 'S' Start, 'B' Select
  bool focused;
  bool paused_by_player;
  bool quits;
};

struct Story {
  const char* name;
  std::vector<Pass> passes;
};

void PrintTo(const Story& story, std::ostream* out) { *out << story.name; }

CPauseControls Controls(const std::string& held) {
  CPauseControls now;
  now.key_pressed = held.find('p') != std::string::npos;
  now.start_held = held.find('S') != std::string::npos;
  now.select_held = held.find('B') != std::string::npos;
  return now;
}

class PauseTest : public testing::TestWithParam<Story> {
 protected:
  void SetUp() override { ResetPause(); }
  void TearDown() override { ResetPause(); }
};

TEST_P(PauseTest, PassesLeaveThePauseAsThePlayerAsked) {
  int number = 0;
  for (const Pass& pass : GetParam().passes) {
    SCOPED_TRACE(testing::Message() << "pass " << ++number << " holding \"" << pass.held << "\"");
    window_focused = pass.focused;
    EXPECT_EQ(StepPause(Controls(pass.held)), pass.quits);
    if (pass.quits) return;
    EXPECT_EQ(player_paused, pass.paused_by_player);
    EXPECT_EQ(GamePaused(), pass.paused_by_player || !pass.focused);
  }
}

constexpr bool kIn = true;    // the window has the focus
constexpr bool kOut = false;  // it has not

INSTANTIATE_TEST_SUITE_P(
    Stories, PauseTest,
    testing::Values(
        // The desktop counts the keys' presses: each pass that finds one toggles.
        Story{"KeyPressesPauseAndPlayOn",
              {{"", kIn, false, false},
               {"p", kIn, true, false},
               {"", kIn, true, false},
               {"p", kIn, false, false},
               {"", kIn, false, false}}},
        Story{"StartPausesAndPlaysOn",
              {{"S", kIn, true, false},
               {"S", kIn, true, false},
               {"", kIn, true, false},
               {"S", kIn, false, false}}},
        Story{"StartThenSelectQuits",
              {{"S", kIn, true, false}, {"", kIn, true, false}, {"B", kIn, true, true}}},
        Story{"SelectWhileStartHeldQuits", {{"S", kIn, true, false}, {"SB", kIn, true, true}}},
        Story{"SelectInPlayDoesNothing",
              {{"B", kIn, false, false}, {"", kIn, false, false}, {"B", kIn, false, false}}},
        // Pressed in the same pass as the Start that pauses, or held through it, Select is no
        // choice made in the pause: it must be pressed again.
        Story{"SelectWithTheStartThatPausesDoesNotQuit",
              {{"SB", kIn, true, false},
               {"B", kIn, true, false},
               {"", kIn, true, false},
               {"B", kIn, true, true}}},
        Story{"SelectHeldThroughThePauseDoesNotQuit",
              {{"B", kIn, false, false}, {"BS", kIn, true, false}, {"B", kIn, true, false}}},
        // Start alone never quits, however often it is pressed.
        Story{"StartAloneNeverQuits",
              {{"S", kIn, true, false},
               {"", kIn, true, false},
               {"S", kIn, false, false},
               {"", kIn, false, false},
               {"S", kIn, true, false}}},
        // The focus lost holds the game without the player's pause, and Select quits from it
        // as from any pause; with the focus back, the game plays on.
        Story{"FocusLostIsAPauseOfItsOwn",
              {{"", kOut, false, false},
               {"", kIn, false, false},
               {"", kOut, false, false},
               {"B", kOut, false, true}}},
        // The player's pause outlasts a trip to another window.
        Story{"PlayersPauseKeptOverTheFocus",
              {{"p", kIn, true, false},
               {"", kOut, true, false},
               {"", kIn, true, false},
               {"p", kIn, false, false}}},
        // The pad still plays on while another window has the focus; the game stays held.
        Story{"StartWithoutTheFocus",
              {{"S", kOut, true, false}, {"", kOut, true, false}, {"S", kOut, false, false}}},
        // Keyboard and pad share one pause: either plays on from the other's.
        Story{"KeysAndPadShareOnePause",
              {{"p", kIn, true, false}, {"S", kIn, false, false}, {"p", kIn, true, false}}}),
    [](const testing::TestParamInfo<Story>& info) { return std::string(info.param.name); });

// Whatever asks for an effect while the game is held (a tick already under way as the focus
// goes), none starts.
TEST(PauseSoundTest, NoEffectStartsWhilePaused) {
  const bool was_ready = sound_ready;
  sound_ready = true;
  SAMPLE* sample = create_sample(16, 0, 11025, 8);
  for (const Held& held : {Held{true, false}, Held{false, true}, Held{false, false}}) {
    ResetPause();
    fakes::Reset();
    window_focused = held.focused;
    player_paused = held.by_player;
    PlayEffect(sample, 128, 128, 1000);
    EXPECT_EQ(fakes::state().played.size(), held.focused && !held.by_player ? 1u : 0u)
        << "focused " << held.focused << ", paused by the player " << held.by_player;
  }
  destroy_sample(sample);
  ResetPause();
  fakes::Reset();
  sound_ready = was_ready;
}

}  // namespace
