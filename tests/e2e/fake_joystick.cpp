// fake_joystick: preloaded into the game, it plugs game pads in at /dev/input/js0 upward the
// way the kernel's joystick driver presents them: the device node, its ioctls, a stream of
// js_event records on every open handle (each handle first gets the whole state, flagged as
// the initial one), and a hang-up of every handle when the pad is pulled out. The pads are
// played from a script the test writes as it goes.
//
// FAKE_JOYSTICK_SCRIPT names a file of command lines, followed as it grows:
//   plug N [MODEL]    pad N (0 to 3) appears at /dev/input/jsN, every control at rest; MODEL
//                     is xbox (the default) or playstation
//   unplug N          pad N goes: its device node is gone, its open handles hang up
//   axis N A VALUE    pad N's axis A moves to VALUE (-32767 to 32767)
//   button N B 0|1    pad N's button B is released or pressed
// Lines already there when the game first looks for a pad are played before it looks.
// Both models have eight axes (the two triggers resting at -32767, the d-pad a hat on axes 6
// and 7). An Xbox 360 pad as the kernel's xpad driver shows it has eleven buttons (A, B, X, Y,
// the shoulders at 4 and 5, Back at 6, Start at 7, the guide button, the stick buttons); a
// DualSense as hid-playstation shows it has thirteen (cross, circle, triangle, square, the
// shoulders at 4 and 5, the triggers as buttons, Create at 8, Options at 9, the PS button,
// the stick buttons).
// FAKE_JOYSTICK_LOG, if set, names a file that gets a line for each plug, unplug, open and
// close of a pad: the wall-clock time in ms, the event and the pad's number.
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/joystick.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr int kPads = 4;
constexpr int kFollowMs = 5;  // how often the script is read for new lines
constexpr int kTriggerRest = -32767;
const unsigned char kAxisCodes[] = {ABS_X,  ABS_Y,  ABS_Z,     ABS_RX,
                                    ABS_RY, ABS_RZ, ABS_HAT0X, ABS_HAT0Y};
constexpr int kAxes = sizeof kAxisCodes / sizeof kAxisCodes[0];
constexpr int kMostButtons = 13;

struct Model {
  const char* word;  // as the script names it
  const char* name;  // as the device names itself
  int buttons;
  unsigned short button_codes[kMostButtons];
};
const Model kModels[] = {
    {"xbox",
     "Microsoft X-Box 360 pad",
     11,
     {BTN_A, BTN_B, BTN_X, BTN_Y, BTN_TL, BTN_TR, BTN_SELECT, BTN_START, BTN_MODE, BTN_THUMBL,
      BTN_THUMBR}},
    {"playstation",
     "Sony Interactive Entertainment DualSense Wireless Controller",
     13,
     {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_TL2, BTN_TR2, BTN_SELECT,
      BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR}},
};

using OpenCall = int (*)(const char*, int, ...);
using CloseCall = int (*)(int);
using IoctlCall = int (*)(int, unsigned long, ...);
using AccessCall = int (*)(const char*, int);

struct Pad {
  bool plugged = false;
  const Model* model = &kModels[0];
  int axes[kAxes] = {};
  int buttons[kMostButtons] = {};
  std::vector<int> feeds;  // our end of each handle the game has open on the pad
};

// One open handle of the game's: the pad, and our end (-1 once the pad has gone).
struct Handle {
  int pad;
  int feed;
};

struct State {
  std::mutex lock;
  Pad pads[kPads];
  std::map<int, Handle> handles;  // by the game's descriptor
  long script_read = 0;           // bytes of the script played so far
  std::string partial;            // a line not yet finished
  std::once_flag follower_started;
};
// Made on first use and never destroyed: the follower thread may still run while the game
// exits.
State& TheState() {
  static State* const made = new State;
  return *made;
}

template <typename Call>
Call Real(const char* name) {
  return reinterpret_cast<Call>(dlsym(RTLD_NEXT, name));
}

int RealOpen(const char* path, int flags, mode_t mode) {
  static const OpenCall real = Real<OpenCall>("open");
  return real(path, flags, mode);
}

int RealClose(int fd) {
  static const CloseCall real = Real<CloseCall>("close");
  return real(fd);
}

long NowMs(clockid_t clock) {
  timespec now;
  clock_gettime(clock, &now);
  return now.tv_sec * 1000L + now.tv_nsec / 1000000L;
}

void Log(const char* event, int pad) {
  const char* path = std::getenv("FAKE_JOYSTICK_LOG");
  if (path == nullptr) return;
  char line[96];
  const int length =
      std::snprintf(line, sizeof line, "%ld %s %d\n", NowMs(CLOCK_REALTIME), event, pad);
  const int fd = RealOpen(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (write(fd, line, length) < 0) {
    // Nothing to tell: the test sees the line missing.
  }
  RealClose(fd);
}

// The pad a device path names, or -1 for any other path.
int PadOfPath(const char* path) {
  int pad = -1;
  int end = 0;
  if (path == nullptr || std::sscanf(path, "/dev/input/js%d%n", &pad, &end) != 1) return -1;
  if (path[end] != '\0' || pad < 0 || pad >= kPads) return -1;
  return pad;
}

void Send(int feed, int type, int number, int value) {
  js_event event;
  event.time = static_cast<__u32>(NowMs(CLOCK_MONOTONIC));
  event.value = static_cast<__s16>(value);
  event.type = static_cast<__u8>(type);
  event.number = static_cast<__u8>(number);
  // A handle whose reader has fallen far behind loses the event, as the kernel's queue does.
  send(feed, &event, sizeof event, MSG_NOSIGNAL | MSG_DONTWAIT);
}

void Plug(int n, const std::string& word) {
  Pad& pad = TheState().pads[n];
  if (pad.plugged) return;
  pad = Pad{};
  pad.plugged = true;
  for (const Model& model : kModels) {
    if (word == model.word) pad.model = &model;
  }
  pad.axes[2] = pad.axes[5] = kTriggerRest;
  Log("plug", n);
}

void Unplug(int n) {
  Pad& pad = TheState().pads[n];
  if (!pad.plugged) return;
  pad.plugged = false;
  for (int feed : pad.feeds) {
    RealClose(feed);
    for (auto& [fd, handle] : TheState().handles) {
      if (handle.feed == feed) handle.feed = -1;
    }
  }
  pad.feeds.clear();
  Log("unplug", n);
}

void Move(int n, int type, int number, int value) {
  Pad& pad = TheState().pads[n];
  if (!pad.plugged) return;
  if (type == JS_EVENT_AXIS && number >= 0 && number < kAxes) {
    pad.axes[number] = std::clamp(value, -32767, 32767);
  } else if (type == JS_EVENT_BUTTON && number >= 0 && number < pad.model->buttons) {
    pad.buttons[number] = value != 0 ? 1 : 0;
  } else {
    return;
  }
  for (int feed : pad.feeds) Send(feed, type, number, value);
}

void Play(const std::string& line) {
  std::istringstream words(line);
  std::string command;
  int n = -1, number = -1, value = 0;
  words >> command >> n;
  if (n < 0 || n >= kPads) return;
  if (command == "plug") {
    std::string model;
    words >> model;
    Plug(n, model);
  } else if (command == "unplug") {
    Unplug(n);
  } else if (command == "axis" && (words >> number >> value)) {
    Move(n, JS_EVENT_AXIS, number, value);
  } else if (command == "button" && (words >> number >> value)) {
    Move(n, JS_EVENT_BUTTON, number, value);
  }
}

// Plays the lines added to the script since the last look. Called with the lock held.
void CatchUp() {
  const char* path = std::getenv("FAKE_JOYSTICK_SCRIPT");
  if (path == nullptr) return;
  const int fd = RealOpen(path, O_RDONLY | O_CLOEXEC, 0);
  if (fd < 0) return;
  char buffer[4096];
  ssize_t got;
  while ((got = pread(fd, buffer, sizeof buffer, TheState().script_read)) > 0) {
    TheState().script_read += got;
    TheState().partial.append(buffer, static_cast<size_t>(got));
  }
  RealClose(fd);
  size_t end;
  while ((end = TheState().partial.find('\n')) != std::string::npos) {
    Play(TheState().partial.substr(0, end));
    TheState().partial.erase(0, end + 1);
  }
}

void Follow() {
  for (;;) {
    {
      std::lock_guard<std::mutex> held(TheState().lock);
      CatchUp();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kFollowMs));
  }
}

// The script is first played when the game first touches a pad's device, and from then on by
// a thread of its own, so events arrive while the game only reads its handles.
void Start() {
  std::call_once(TheState().follower_started, [] {
    {
      std::lock_guard<std::mutex> held(TheState().lock);
      CatchUp();
    }
    std::thread(Follow).detach();
  });
}

int OpenPad(int n, int flags) {
  Start();
  std::lock_guard<std::mutex> held(TheState().lock);
  Pad& pad = TheState().pads[n];
  if (!pad.plugged) {
    errno = ENOENT;
    return -1;
  }
  int ends[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) return -1;
  if ((flags & O_NONBLOCK) != 0) fcntl(ends[0], F_SETFL, O_NONBLOCK);
  TheState().handles[ends[0]] = {n, ends[1]};
  pad.feeds.push_back(ends[1]);
  for (int b = 0; b < pad.model->buttons; b++)
    Send(ends[1], JS_EVENT_BUTTON | JS_EVENT_INIT, b, pad.buttons[b]);
  for (int a = 0; a < kAxes; a++) Send(ends[1], JS_EVENT_AXIS | JS_EVENT_INIT, a, pad.axes[a]);
  Log("open", n);
  return ends[0];
}

int OpenAny(const char* path, int flags, va_list rest) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) mode = va_arg(rest, mode_t);
  const int pad = PadOfPath(path);
  if (pad >= 0) return OpenPad(pad, flags);
  return RealOpen(path, flags, mode);
}

// The answer to one of the joystick driver's ioctls on a pad's handle.
int PadIoctl(const Handle& handle, unsigned long request, void* argument) {
  if (handle.feed < 0 || !TheState().pads[handle.pad].plugged) {
    errno = ENODEV;
    return -1;
  }
  const Model& model = *TheState().pads[handle.pad].model;
  if (request == JSIOCGVERSION) {
    *static_cast<__u32*>(argument) = JS_VERSION;
  } else if (request == JSIOCGAXES) {
    *static_cast<__u8*>(argument) = kAxes;
  } else if (request == JSIOCGBUTTONS) {
    *static_cast<__u8*>(argument) = static_cast<__u8>(model.buttons);
  } else if (request == JSIOCGAXMAP) {
    std::memset(argument, 0, ABS_CNT);
    std::memcpy(argument, kAxisCodes, sizeof kAxisCodes);
  } else if (request == JSIOCGBTNMAP) {
    std::memset(argument, 0, _IOC_SIZE(JSIOCGBTNMAP));
    std::memcpy(argument, model.button_codes, sizeof(model.button_codes[0]) * model.buttons);
  } else if (_IOC_TYPE(request) == 'j' && _IOC_NR(request) == _IOC_NR(JSIOCGNAME(0))) {
    const size_t room = _IOC_SIZE(request);
    if (room == 0) return 0;
    std::strncpy(static_cast<char*>(argument), model.name, room - 1);
    static_cast<char*>(argument)[room - 1] = '\0';
    return static_cast<int>(std::min(room - 1, std::strlen(model.name)));
  } else {
    errno = EINVAL;
    return -1;
  }
  return 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = OpenAny(path, flags, rest);
  va_end(rest);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list rest;
  va_start(rest, flags);
  const int fd = OpenAny(path, flags, rest);
  va_end(rest);
  return fd;
}

int __open_2(const char* path, int flags) { return open(path, flags); }
int __open64_2(const char* path, int flags) { return open(path, flags); }

int access(const char* path, int mode) noexcept {
  const int pad = PadOfPath(path);
  if (pad < 0) {
    static const AccessCall real = Real<AccessCall>("access");
    return real(path, mode);
  }
  Start();
  std::lock_guard<std::mutex> held(TheState().lock);
  if (TheState().pads[pad].plugged) return 0;
  errno = ENOENT;
  return -1;
}

int ioctl(int fd, unsigned long request, ...) noexcept {
  va_list rest;
  va_start(rest, request);
  void* argument = va_arg(rest, void*);
  va_end(rest);
  {
    std::lock_guard<std::mutex> held(TheState().lock);
    const auto found = TheState().handles.find(fd);
    if (found != TheState().handles.end()) return PadIoctl(found->second, request, argument);
  }
  static const IoctlCall real = Real<IoctlCall>("ioctl");
  return real(fd, request, argument);
}

int close(int fd) {
  {
    std::lock_guard<std::mutex> held(TheState().lock);
    const auto found = TheState().handles.find(fd);
    if (found != TheState().handles.end()) {
      const Handle handle = found->second;
      TheState().handles.erase(found);
      if (handle.feed >= 0) {
        std::vector<int>& feeds = TheState().pads[handle.pad].feeds;
        feeds.erase(std::remove(feeds.begin(), feeds.end(), handle.feed), feeds.end());
        RealClose(handle.feed);
      }
      Log("close", handle.pad);
    }
  }
  return RealClose(fd);
}

}  // extern "C"
