// loading: reading the seven asset files, and releasing everything start-up made.
#pragma once

// Loads the three pictures from the working directory, in the screen's pixel format (the
// mode must be set first). On failure prints a line naming the file and returns false.
bool LoadBitmaps();

// Loads the song and the three effects; on failure prints a line naming the file and
// returns false.
bool LoadSounds();

// Releases what the loading made (the pictures, the song, the effects) and leaves the handles
// null; safe to call with any of them still null. The surfaces and the explosion frames are
// render's to free (FreeSurfaces, FreeExplosionFrames).
void ReleaseAssets();
