// The single-instance check: a claim on a name, held with the system for as
// long as the checker lives. Here the claim is an exclusive flock on a lock
// file (the path is the name; a relative path is taken from the current
// working folder). flock belongs to the open file, not to the process, so a
// second checker in the same process finds the name taken too, and closing
// some other descriptor of the file cannot drop the claim.
#pragma once

#include <string>

namespace dazuz::utils::instance_checker {

class InstanceChecker {
 public:
  // Opens (creating or emptying) the lock file and tries to lock it without
  // waiting. A file that cannot be opened (missing folder, a symbolic link,
  // no permission) throws the system's error (OSError, FileNotFound when the
  // folder is missing); only a refused lock means another instance.
  explicit InstanceChecker(const std::string& f);
  // Closes the lock file, which releases the lock; the file stays on disk.
  ~InstanceChecker();
  InstanceChecker(const InstanceChecker&) = delete;
  InstanceChecker& operator=(const InstanceChecker&) = delete;

  // True when another checker already held the name at construction.
  bool is_running() const { return running; }
  explicit operator bool() const { return running; }

  bool running = false;
  // The lock file's descriptor, open (and locked when running is false) for
  // the checker's whole life.
  int fp = -1;
};

}  // namespace dazuz::utils::instance_checker
