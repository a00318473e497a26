/* One key press that lasts until the program answers it: the key goes down,
 * stays down until FILE holds COUNT lines that are exactly LINE, then comes
 * up at once. One process does all three, so the key is let go within a few
 * milliseconds of the answer, far below the half second after which a held
 * key repeats, however busy the machine is.
 * While BRISVANE_KEY_LOG names the program's key log, the key goes down only
 * once the program has seen every key it saw go down come up again, and the
 * press ends only once the program has seen this key come up, so that each
 * press is one the program saw begin and end.
 * Usage: e2e_press <keysym> <file> <line> [count]
 * Exit status 0, or 1 when the line or a key-up did not come within a minute. */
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

/* Whether the key log shows a key the program saw go down and not come up. */
static int a_key_held(const char* path) {
  enum { most = 64 };
  char held[most][64];
  int n = 0;
  FILE* f = fopen(path, "r");
  if (f == NULL) return 0;
  char line[128];
  while (fgets(line, sizeof line, f) != NULL) {
    line[strcspn(line, "\n")] = '\0';
    const int down = strncmp(line, "down ", 5) == 0;
    if (!down && strncmp(line, "up ", 3) != 0) continue;
    const char* name = line + (down ? 5 : 3);
    int i = 0;
    while (i < n && strcmp(held[i], name) != 0) ++i;
    if (down && i == n && n < most) snprintf(held[n++], sizeof held[0], "%s", name);
    if (!down && i < n) memcpy(held[i], held[--n], sizeof held[0]);
  }
  fclose(f);
  return n > 0;
}

/* Waits up to a minute until the program has seen every key come up. */
static int keys_seen_up(const char* key_log) {
  const struct timespec step = {0, 1000000};
  if (key_log == NULL || *key_log == '\0') return 1;
  for (int i = 0; i < 60000; ++i) {
    if (!a_key_held(key_log)) return 1;
    nanosleep(&step, NULL);
  }
  return 0;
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
  const char* key_log = getenv("BRISVANE_KEY_LOG");
  if (!keys_seen_up(key_log)) {
    fprintf(stderr, "the program never saw a key come up (%s)\n", key_log);
    return 1;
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
  if (found && !keys_seen_up(key_log)) {
    fprintf(stderr, "the program never saw %s come up (%s)\n", argv[1], key_log);
    return 1;
  }
  return found ? 0 : 1;
}
