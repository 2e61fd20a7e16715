// The host's peak resident memory (VmHWM) while it reads one project file as opening does
// (read_project_file), and how the read ended. Prints one line of JSON:
//   project_read_peak <project.tvk>
// Run it once per file: the high-water mark is the process's own, so one read per run.
#include <cstdio>
#include <fstream>
#include <string>

#include "commands/project_read/read_project.hpp"

namespace {

// Kibibytes of the named line of /proc/self/status ("VmHWM", "VmRSS").
long status_kib(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: project_read_peak <project.tvk>\n");
    return 2;
  }
  const long before_kib = status_kib("VmHWM");
  auto listing = brindlework::read_project_file(argv[1]);
  const long peak_kib = status_kib("VmHWM");
  const std::string outcome = listing ? "read" : listing.error().text();
  std::printf("{\"file\":\"%s\",\"peakMiB\":%.1f,\"beforeMiB\":%.1f,\"outcome\":\"%s\"}\n", argv[1], peak_kib / 1024.0,
              before_kib / 1024.0, outcome.substr(0, 160).c_str());
  return 0;
}
