#include "dazuz/utils/instance_checker.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "dazuz/errors.h"

namespace dazuz::utils::instance_checker {

InstanceChecker::InstanceChecker(const std::string& f) {
  // Close-on-exec: a program this one starts must not inherit the claim.
  // No following of links: the lock file is never a way to truncate another file.
  do {
    fp = ::open(f.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
  } while (fp < 0 && errno == EINTR);
  if (fp < 0) throw_errno_error(errno, f);
  int rc = 0;
  do {
    rc = ::flock(fp, LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  running = rc != 0;
}

InstanceChecker::~InstanceChecker() {
  if (fp >= 0) ::close(fp);
}

}  // namespace dazuz::utils::instance_checker
