// pads: the joystick devices looked over, opened through the library, read and watched.
// The kernel's input codes share their names with the library's key constants, of which this
// file needs none.
#define ALLEGRO_NO_KEY_DEFINES

#include "platform/pads.h"

#include <allegro.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "game/input.h"
#include "platform/pad_layout.h"

using PadClock = std::chrono::steady_clock;

// One pad opened by the library as joy[n], and our own handle on the same device: the
// library never reports a pad pulled out (its record keeps the last state it read, a stuck
// direction), while the kernel hangs up on every handle of a device that has gone.
struct CPad {
  std::string path;
  int watch = -1;
  CPadLayout layout;
};

static std::vector<CPad> pads;
static std::vector<std::string> devices_seen;  // every device node present at the last look
static PadClock::time_point next_look;
static bool start_held = false;
static bool select_held = false;

// The device nodes present, js0 upward, under the names the library itself tries.
static std::vector<std::string> DevicesPresent() {
  std::vector<std::string> found;
  for (int n = 0; n < MAX_JOYSTICKS; n++) {
    for (const char* pattern : {"/dev/input/js%d", "/dev/js%d"}) {
      char path[32];
      std::snprintf(path, sizeof path, pattern, n);
      if (access(path, F_OK) == 0) {
        found.push_back(path);
        break;
      }
    }
  }
  return found;
}

// The layout from the kernel's codes for the pad's axes and buttons; left as it is when the
// device does not give them.
static void ReadLayout(int fd, CPadLayout& layout) {
  __u8 axes = 0;
  __u8 buttons = 0;
  __u8 axis_map[ABS_CNT] = {};
  __u16 button_map[KEY_MAX - BTN_MISC + 1] = {};
  if (ioctl(fd, JSIOCGAXES, &axes) < 0 || ioctl(fd, JSIOCGBUTTONS, &buttons) < 0 ||
      ioctl(fd, JSIOCGAXMAP, axis_map) < 0 || ioctl(fd, JSIOCGBTNMAP, button_map) < 0) {
    return;
  }
  const int axis_count = std::min<int>(axes, ABS_CNT);
  const int button_count = std::min<int>(buttons, KEY_MAX - BTN_MISC + 1);
  layout = LayoutFromCodes(std::vector<int>(axis_map, axis_map + axis_count),
                           std::vector<int>(button_map, button_map + button_count));
}

static void ClosePads() {
  for (const CPad& pad : pads) close(pad.watch);
  pads.clear();
  remove_joystick();
}

// Where the list handed to the library ends: with no name for the next pad it would go on to
// try /dev/input/jsN itself, so it is given one that no file can have (nothing lies below
// /dev/null), and a name it cannot open ends its search.
constexpr const char* END_OF_PADS = "/dev/null/end-of-pads";

// The library opens the devices its configuration names, so it is handed exactly those opened
// here, in memory: a gap in the numbers (js0 pulled out, js1 still there) would otherwise end
// its search at js0.
static bool InstallFor(const std::vector<CPad>& found) {
  std::string config = "[joystick]\n";
  for (std::size_t n = 0; n < found.size(); n++) {
    config += "joystick_device_" + std::to_string(n) + " = " + found[n].path + "\n";
  }
  if (found.size() < MAX_JOYSTICKS) {
    config += "joystick_device_" + std::to_string(found.size()) + " = " + END_OF_PADS + "\n";
  }
  push_config_state();
  set_config_data(config.c_str(), static_cast<int>(config.size()));
  const bool installed = install_joystick(JOY_TYPE_LINUX_ANALOGUE) == 0;
  pop_config_state();
  // A pad that cannot be opened is no error for a game playable from the keyboard.
  if (!installed) allegro_error[0] = '\0';
  return installed && num_joysticks == static_cast<int>(found.size());
}

static void OpenPads(const std::vector<std::string>& devices) {
  std::vector<CPad> found;
  for (const std::string& path : devices) {
    if (found.size() == MAX_JOYSTICKS) break;
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;  // not ours to read, or gone already
    CPad pad;
    pad.path = path;
    pad.watch = fd;
    ReadLayout(fd, pad.layout);
    found.push_back(pad);
  }
  if (found.empty()) return;
  pads = found;
  if (!InstallFor(found)) ClosePads();
}

// A device that has gone hangs up on every handle open on it.
static bool AnyPulledOut() {
  pollfd watched[MAX_JOYSTICKS];
  const nfds_t count = pads.size();
  for (nfds_t n = 0; n < count; n++) watched[n] = {pads[n].watch, 0, 0};
  if (poll(watched, count, 0) <= 0) return false;
  for (nfds_t n = 0; n < count; n++) {
    if ((watched[n].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return true;
  }
  return false;
}

void PollPads() {
  if (!pads.empty() && AnyPulledOut()) ClosePads();
  const PadClock::time_point now = PadClock::now();
  if (now >= next_look) {
    next_look = now + std::chrono::milliseconds(PAD_RESCAN_MS);
    std::vector<std::string> devices = DevicesPresent();
    // Every pad is opened again when one comes or goes; the library reads each one's state
    // afresh as it opens it, so a pad that stays loses nothing.
    if (devices != devices_seen || (pads.empty() && !devices.empty())) {
      ClosePads();
      OpenPads(devices);
      devices_seen = devices;
    }
  }
  CPadReading reading;
  if (!pads.empty()) {
    poll_joystick();
    for (std::size_t n = 0; n < pads.size(); n++) ReadPad(joy[n], pads[n].layout, reading);
  }
  pad_held = reading.held;
  pad_pressed = pad_pressed || reading.pressed;
  pad_connected = !pads.empty();
  start_held = reading.start;
  select_held = reading.select;
}

bool PadStartHeld() { return start_held; }
bool PadSelectHeld() { return select_held; }

void StopPads() {
  ClosePads();
  devices_seen.clear();
  next_look = PadClock::time_point();
  pad_connected = false;
  start_held = select_held = false;
}
