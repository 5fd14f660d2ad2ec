// frame: clears, composes and presents one frame.
#include "render/frame.h"

#include <cstdio>

#include "game/assets.h"
#include "game/stars.h"
#include "game/timing.h"
#include "render/explosions.h"
#include "render/hud.h"
#include "render/scale.h"
#include "world/screen.h"
#include "world/tables.h"

#ifndef STARSHOAL_ANIMATION_TYPE
#define STARSHOAL_ANIMATION_TYPE ANIMATION_BACK_BUFFER
#endif

int animation_type = STARSHOAL_ANIMATION_TYPE;
int current_page = 0;
BITMAP* s = nullptr;
BITMAP* page1 = nullptr;
BITMAP* page2 = nullptr;
BITMAP* page3 = nullptr;
BITMAP* scaled = nullptr;
void (*send_picture)(BITMAP* picture) = nullptr;

// The slide starts with the whole picture above the screen.
static_assert(BG_START_Y == -BG_HEIGHT, "the background's start and its height disagree");

// Page flipping and triple buffering need video pages that X11, for one, does not offer.
// Drawing on a missing page would crash, so such a display gets the back buffer instead.
static void ChooseBuffering() {
  bool pages_ok = page1 != nullptr && page2 != nullptr;
  if (animation_type == ANIMATION_TRIPLE_BUFFERING) pages_ok = pages_ok && page3 != nullptr;
  if (animation_type != ANIMATION_BACK_BUFFER && !pages_ok) {
    std::fprintf(stderr, "starshoal: this display has too few video pages; using a back buffer\n");
    animation_type = ANIMATION_BACK_BUFFER;
  }
  if (animation_type == ANIMATION_TRIPLE_BUFFERING && enable_triple_buffer() != 0) {
    std::fprintf(stderr, "starshoal: triple buffering is not available; using a back buffer\n");
    animation_type = ANIMATION_BACK_BUFFER;
  }
}

const char* MakeSurfaces() {
  s = create_bitmap(SCREEN_WIDTH, SCREEN_HEIGHT);
  if (s == nullptr) return "out of memory for the back buffer";
  // The game's own sending stretches straight into its image; only the library's screen needs
  // the stretched picture as a bitmap of its own.
  if (send_picture == nullptr && (SCREEN_W != SCREEN_WIDTH || SCREEN_H != SCREEN_HEIGHT)) {
    const PictureArea area = FitPicture(SCREEN_W, SCREEN_H);
    scaled = create_bitmap(area.w, area.h);
    if (scaled == nullptr) return "out of memory for the scaled picture";
  }
  page1 = create_video_bitmap(SCREEN_W, SCREEN_H);
  page2 = create_video_bitmap(SCREEN_W, SCREEN_H);
  page3 = create_video_bitmap(SCREEN_W, SCREEN_H);
  ChooseBuffering();
  return nullptr;
}

static void FreeSurface(BITMAP*& bitmap) {
  destroy_bitmap(bitmap);
  bitmap = nullptr;
}

void FreeSurfaces() {
  FreeSurface(s);
  FreeSurface(scaled);
  FreeSurface(page1);
  FreeSurface(page2);
  FreeSurface(page3);
}

BITMAP* NextDrawTarget() {
  if (animation_type == ANIMATION_PAGE_FLIPPING) {
    if (current_page == 0) {
      current_page = 1;
      return page2;
    }
    current_page = 0;
    return page1;
  }
  if (animation_type == ANIMATION_TRIPLE_BUFFERING) {
    if (current_page == 0) {
      current_page = 1;
      return page2;
    }
    if (current_page == 1) {
      current_page = 2;
      return page3;
    }
    current_page = 0;
    return page1;
  }
  return s;
}

static void ComposeWorld(BITMAP* target) {
  blit(bg, target, 0, 0, BG_X, static_cast<int>(bgx), BG_WIDTH, BG_HEIGHT);
  for (int i = 0; i < starcount; i++) starfield[i].Draw(target);
  // The ship sits in slot 0, so asteroids pass over it.
  for (int i = 0; i < objectcount; i++) {
    const CGameObject& record = objects[i];
    if (record.state == STATE_EXPLODING) {
      masked_blit(explosion[record.counter], target, 0, 0, record.x, record.y, EXPLOSION_SIZE,
                  EXPLOSION_SIZE);
    } else {
      objects[i].Draw(target);
    }
  }
  if (!DEAD) {
    for (int i = 0; i < lasercount; i++) lasers[i].Draw(target);
  } else {
    DrawGameOver(target);
  }
}

// Set by a frame whose picture is still to be sent, once the screen is released.
static bool picture_pending = false;

static void PresentBackBuffer() {
  if (send_picture == nullptr && scaled == nullptr) {
    blit(s, screen, 0, 0, 0, 0, SCREEN_W, SCREEN_H);
  } else {
    picture_pending = true;
  }
}

// The held screen is the library's X lock, which its sound thread needs every 10 ms; on a
// 4K screen stretching and sending the picture takes milliseconds, so it is done after the
// screen is released (the sending takes the lock for itself only).
static void SendPicture() {
  picture_pending = false;
  if (send_picture != nullptr) {
    send_picture(s);
    return;
  }
  const PictureArea area = FitPicture(SCREEN_W, SCREEN_H);
  ScalePicture(s, scaled);
  blit(scaled, screen, 0, 0, area.x, area.y, area.w, area.h);
}

static void Present(BITMAP* target) {
  if (animation_type == ANIMATION_PAGE_FLIPPING) {
    show_video_bitmap(target);
  } else if (animation_type == ANIMATION_TRIPLE_BUFFERING) {
    // A triple-buffering request still pending would be overtaken by a new one.
    while (poll_scroll()) {
    }
    request_video_bitmap(target);
  } else {
    PresentBackBuffer();
  }
}

// Screen and target stay acquired until the frame is presented, so video memory is locked
// once per frame rather than once per drawing call.
void Draw() {
  acquire_screen();
  BITMAP* target = NextDrawTarget();
  clear_bitmap(target);
  acquire_bitmap(target);
  // Redundant after the clear above, but kept: the frame has always been made with both.
  clear_bitmap(target);
  ComposeWorld(target);
  DrawStatus(target);
  Present(target);
  release_bitmap(target);
  release_screen();
  if (picture_pending) SendPicture();
}
