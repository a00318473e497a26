/* One key press that lasts until the program answers it: the key goes down,
 * stays down until FILE holds COUNT lines that are exactly LINE, then comes
 * up at once. One process does all three, so the key is let go within a few
 * milliseconds of the answer, far below the half second after which a held
 * key repeats, however busy the machine is.
 * Usage: e2e_press <keysym> <file> <line> [count]
 * Exit status 0, or 1 when the line did not come within a minute. */
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Lines of the file that are exactly `line`. */
static int count_lines(const char* path, const char* line) {
  FILE* f = fopen(path, "r");
  if (f == NULL) return 0;
  int n = 0;
  char* buf = NULL;
  size_t cap = 0;
  ssize_t len;
  while ((len = getline(&buf, &cap, f)) >= 0) {
    if (len > 0 && buf[len - 1] == '\n') buf[--len] = '\0';
    if (strcmp(buf, line) == 0) ++n;
  }
  free(buf);
  fclose(f);
  return n;
}

static void key(Display* display, KeyCode code, Bool down) {
  XTestFakeKeyEvent(display, code, down, CurrentTime);
  XSync(display, False);
}

int main(int argc, char** argv) {
  if (argc < 4 || argc > 5) {
    fprintf(stderr, "usage: %s <keysym> <file> <line> [count]\n", argv[0]);
    return 2;
  }
  const int want = argc == 5 ? atoi(argv[4]) : 1;
  Display* display = XOpenDisplay(NULL);
  if (display == NULL) {
    fprintf(stderr, "cannot open the display\n");
    return 2;
  }
  KeySym sym = XStringToKeysym(argv[1]);
  KeyCode code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
  if (code == 0) {
    fprintf(stderr, "no key for '%s'\n", argv[1]);
    return 2;
  }
  key(display, code, True);
  const struct timespec step = {0, 1000000};
  int found = 0;
  for (int i = 0; i < 60000 && !found; ++i) {
    found = count_lines(argv[2], argv[3]) >= want;
    if (!found) nanosleep(&step, NULL);
  }
  key(display, code, False);
  XCloseDisplay(display);
  return found ? 0 : 1;
}
