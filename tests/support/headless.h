// headless: the library started without a display, drawing as the real screen does.
#pragma once

// Starts the library with its null system driver at 16 bits per pixel and sets the 5-6-5
// layout of a 16-bit X screen, so makecol16 gives what the game would show. Prints a line
// naming the program and returns false if the library does not start.
bool StartLibraryHeadless(const char* program);
