// The dialog toolkit's half of the boxes, built as a module of its own that
// the program loads at its first box: the toolkit and the libraries under it
// (GTK, cairo, pango and more) take over 12 MB once loaded, which a player
// who never meets a box should not pay. Plain C across the boundary, so the
// module needs nothing of the program but this table.
#pragma once

extern "C" {

struct bd_toolkit {
  // Starts the toolkit on the display; 1 when it runs. The program calls it
  // before its first box, and again only after a shutdown. While a box is
  // shown the module asks `interrupted` a few times a second; once it
  // answers 1 the box closes as if cancelled.
  int (*start)(int (*interrupted)(void));
  // Shows a modal input box. 1 and the confirmed text (from malloc, for the
  // caller to free) when confirmed; 0 when cancelled, closed or interrupted.
  int (*input)(const char* title, const char* text, char** answer);
  // Shows a modal message box and returns once it is closed or interrupted.
  void (*message)(const char* title, const char* text);
  // Stops the running toolkit (it may start again).
  void (*shutdown)(void);
};

// The module's one entry point.
const bd_toolkit* bd_toolkit_entry(void);

}  // extern "C"

// The entry point's name, for dlsym.
#define BD_TOOLKIT_ENTRY "bd_toolkit_entry"
